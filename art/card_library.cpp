#include "art/card_library.h"

#include "art/recording_length.h"
#include "images/image_codecs.h"
#include "platform/error.h"
#include "platform/utf8_path.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tg {

namespace {

// A spoken name lasts at most 1.5 s: about 6 KB compressed, 48 KB as 16-bit WAVE.
constexpr zip_uint64_t largestRecording = 256 * 1024;

// Decoding threads of a check: the processor's cores, few as a check is short.
unsigned checkThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

std::string zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Fills bytes from the entry and reads on to its end, which is where libzip
// checks the checksum; empty when all is well, else what is wrong. A damaged
// compressed entry may unpack to more than its recorded size before its
// checksum fails, so the reason is the entry's own error once it has been
// read through (within a bound), not the state after the first read.
std::string readToEnd(zip_file_t* stream, std::vector<std::uint8_t>& bytes)
{
    const auto fileError = [stream] { return std::string(zip_error_strerror(zip_file_get_error(stream))); };
    const zip_int64_t read = zip_fread(stream, bytes.data(), bytes.size());
    if (read < 0)
        return fileError();
    if (static_cast<std::uint64_t>(read) < bytes.size())
        return "it ends after " + std::to_string(read) + " of its " + std::to_string(bytes.size()) + " bytes";
    std::array<std::uint8_t, 4096> rest;
    std::uint64_t beyond = 0;
    zip_int64_t more = 0;
    while (beyond <= kLargestCardEntry && (more = zip_fread(stream, rest.data(), rest.size())) > 0)
        beyond += static_cast<std::uint64_t>(more);
    if (more < 0)
        return fileError();
    if (beyond > 0)
        return "it unpacks to more than its recorded " + std::to_string(bytes.size()) + " bytes";
    return {};
}

} // namespace

CardLibrary::~CardLibrary()
{
    close();
}

CardLibrary::CardLibrary(CardLibrary&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)),
      file_(std::move(other.file_)),
      sourceName_(std::move(other.sourceName_)),
      whyClosed_(std::move(other.whyClosed_)),
      pool_(other.pool_)
{
}

CardLibrary& CardLibrary::operator=(CardLibrary&& other) noexcept
{
    if (this != &other) {
        close();
        archive_ = std::exchange(other.archive_, nullptr);
        file_ = std::move(other.file_);
        sourceName_ = std::move(other.sourceName_);
        whyClosed_ = std::move(other.whyClosed_);
        pool_ = other.pool_;
    }
    return *this;
}

CardLibrary CardLibrary::open(const std::filesystem::path& file, std::string sourceName)
{
    CardLibrary library;
    library.file_ = file;
    library.sourceName_ = std::move(sourceName);
    const std::string pack = "the card pack " + file.string();
    std::error_code sizeError;
    const std::uintmax_t fileSize = std::filesystem::file_size(file, sizeError);
    if (!sizeError && fileSize > kLargestCardPack) {
        library.whyClosed_ = pack + " is too large (" + std::to_string(fileSize) + " bytes; at most " +
                             byteCount(kLargestCardPack) + " are allowed)";
        return library;
    }
    int code = 0;
    library.archive_ = zip_open(file.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!library.archive_) {
        library.whyClosed_ = pack + " could not be opened (" + zipErrorText(code) + ")";
        return library;
    }
    // A few kilobytes of zip can claim gigabytes: what the entries unpack to is
    // known from the directory before any is read.
    zip_uint64_t unpacked = 0;
    const zip_int64_t entries = zip_get_num_entries(library.archive_, 0);
    for (zip_int64_t i = 0; i < entries && unpacked <= kLargestCardPack; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(library.archive_, static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            unpacked += std::min<zip_uint64_t>(stat.size, kLargestCardPack + 1);
    }
    if (unpacked > kLargestCardPack) {
        library.close();
        library.whyClosed_ = pack + " is too large (its entries unpack to more than the " + byteCount(kLargestCardPack) +
                             " allowed)";
    }
    return library;
}

void CardLibrary::close()
{
    if (archive_) {
        zip_discard(archive_);
        archive_ = nullptr;
        whyClosed_ = "the card pack " + file_.string() + " is closed";
    }
}

GraphicPtr CardLibrary::loadPicture(int id) const
{
    return pool_->share(decodeGif(readPicture(id), kCardPictureLimits, sourceName_, id));
}

std::vector<std::uint8_t> CardLibrary::readPicture(int id) const
{
    return readEntry("GIF/" + std::to_string(id) + ".gif", "The picture GIF " + std::to_string(id) + " of " + sourceName_,
                     kLargestCardEntry);
}

std::vector<std::uint8_t> CardLibrary::readRecording(int set, int id) const
{
    const std::string what = "The spoken name of face " + std::to_string(id - 100) + " of card set " + std::to_string(set) +
                             " in " + sourceName_;
    std::vector<std::uint8_t> bytes =
        readEntry("Set" + std::to_string(set) + "/" + std::to_string(id) + ".ogg", what, largestRecording);
    // Measured before anything decodes it: a few kilobytes can hold an hour of silence.
    try {
        checkNameRecording(bytes);
    } catch (const Error& error) {
        throw Error(what + " in the card pack " + file_.string() + " is damaged (" + error.what() + ")");
    }
    return bytes;
}

std::vector<std::uint8_t> CardLibrary::readEntry(const std::string& entry, const std::string& what, std::uint64_t largest) const
{
    if (!archive_)
        throw Error(what + " could not be loaded: " + (whyClosed_.empty() ? "no card pack is open" : whyClosed_));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, entry.c_str(), 0, &stat) != 0)
        throw Error(what + " is missing from the card pack " + file_.string());
    if (!(stat.valid & ZIP_STAT_SIZE))
        throw Error(what + " in the card pack " + file_.string() + " is damaged (its size is not recorded)");
    if (stat.size > largest)
        throw Error(what + " in the card pack " + file_.string() + " is too large (" + std::to_string(stat.size) +
                    " bytes; at most " + byteCount(largest) + " are allowed)");

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.size));
    zip_file_t* stream = zip_fopen(archive_, entry.c_str(), 0);
    if (!stream)
        throw Error(what + " in the card pack " + file_.string() + " cannot be read (" + zip_strerror(archive_) + ")");
    const std::string damage = readToEnd(stream, bytes);
    zip_fclose(stream);
    if (!damage.empty())
        throw Error(what + " in the card pack " + file_.string() + " is damaged (" + damage + ")");
    return bytes;
}

void CardLibrary::checkPictures(int firstId, int lastId) const
{
    // Each worker takes the next id, reads its entry (one worker at a time, as
    // libzip wants), decodes it and lets both go before it takes another: a
    // check holds one entry and one decoded picture per worker, whatever the
    // pack. The error raised is the one of the lowest id, as checking one
    // picture after the other would meet it; ids past a known failure are
    // not looked at.
    const int count = std::max(lastId - firstId + 1, 0);
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(count));
    std::mutex archiveMutex;
    std::atomic<int> next{0};
    std::atomic<int> firstFailure{count};
    const auto checkRest = [&] {
        for (int i = next++; i < count && i < firstFailure.load(); i = next++) {
            try {
                std::vector<std::uint8_t> bytes;
                {
                    const std::lock_guard lock(archiveMutex);
                    bytes = readPicture(firstId + i);
                }
                decodeGif(bytes, kCardPictureLimits, sourceName_, firstId + i);
            } catch (...) {
                errors[static_cast<std::size_t>(i)] = std::current_exception();
                int known = firstFailure.load();
                while (i < known && !firstFailure.compare_exchange_weak(known, i)) {
                }
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned n = 1; n < checkThreads() && n < static_cast<unsigned>(count); ++n)
            helpers.emplace_back(checkRest);
        checkRest();
    }
    for (const auto& error : errors)
        if (error)
            std::rethrow_exception(error);
}

std::filesystem::path libraryPath(const std::string& installPath, const std::string& fileName)
{
    // An empty installation folder puts the packs at the root, as the path is built by joining texts.
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    return pathFromUtf8(installPath + separator + "Bin" + separator + fileName);
}

} // namespace tg
