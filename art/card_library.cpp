#include "art/card_library.h"

#include "platform/error.h"
#include "platform/image_codecs.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace tg {

namespace {

// No card picture comes near this; a larger entry is a damaged or hostile pack.
constexpr zip_uint64_t largestPicture = 16 * 1024 * 1024;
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
    int code = 0;
    library.archive_ = zip_open(file.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!library.archive_)
        library.whyClosed_ = "the card pack " + file.string() + " could not be opened (" + zipErrorText(code) + ")";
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
                     largestPicture);
}

std::vector<std::uint8_t> CardLibrary::readRecording(int set, int id) const
{
    return readEntry("Set" + std::to_string(set) + "/" + std::to_string(id) + ".ogg",
                     "The spoken name of face " + std::to_string(id - 100) + " of card set " + std::to_string(set) + " in " +
                         sourceName_,
                     largestRecording);
}

std::vector<std::uint8_t> CardLibrary::readEntry(const std::string& entry, const std::string& what, std::uint64_t largest) const
{
    if (!archive_)
        throw Error(what + " could not be loaded: " + (whyClosed_.empty() ? "no card pack is open" : whyClosed_));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, entry.c_str(), 0, &stat) != 0)
        throw Error(what + " is missing from the card pack " + file_.string());
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > largest)
        throw Error(what + " in the card pack " + file_.string() + " is damaged (its size is not plausible)");

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.size));
    zip_file_t* stream = zip_fopen(archive_, entry.c_str(), 0);
    if (!stream)
        throw Error(what + " in the card pack " + file_.string() + " cannot be read (" + zip_strerror(archive_) + ")");
    const zip_int64_t read = zip_fread(stream, bytes.data(), bytes.size());
    // Reading to the end lets libzip check the entry's checksum.
    std::uint8_t extra = 0;
    const zip_int64_t more = read == static_cast<zip_int64_t>(bytes.size()) ? zip_fread(stream, &extra, 1) : 0;
    const std::string streamError = zip_file_strerror(stream);
    zip_fclose(stream);
    if (read != static_cast<zip_int64_t>(bytes.size()) || more != 0)
        throw Error(what + " in the card pack " + file_.string() + " is damaged (" + streamError + ")");
    return bytes;
}

void CardLibrary::checkPictures(int firstId, int lastId) const
{
    // The pack is read on this thread alone, as libzip wants; decoding, nearly
    // all of the work, is shared by the cores. The error raised is the one of
    // the lowest id, as checking one picture after the other would meet it.
    std::vector<std::vector<std::uint8_t>> pictures;
    std::exception_ptr readError;
    for (int id = firstId; id <= lastId && !readError; ++id) {
        try {
            pictures.push_back(readPicture(id));
        } catch (...) {
            readError = std::current_exception();
        }
    }
    std::vector<std::exception_ptr> decodeErrors(pictures.size());
    std::atomic<std::size_t> next{0};
    const auto decodeRest = [&] {
        for (std::size_t i = next++; i < pictures.size(); i = next++) {
            try {
                decodeGif(pictures[i], kCardPictureLimits, sourceName_, firstId + static_cast<int>(i));
            } catch (...) {
                decodeErrors[i] = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned n = 1; n < checkThreads() && n < pictures.size(); ++n)
            helpers.emplace_back(decodeRest);
        decodeRest();
    }
    for (const auto& error : decodeErrors)
        if (error)
            std::rethrow_exception(error);
    if (readError)
        std::rethrow_exception(readError);
}

std::filesystem::path libraryPath(const std::string& installPath, const std::string& fileName)
{
    // An empty installation folder puts the packs at the root, as the path is built by joining texts.
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    return std::filesystem::path(installPath + separator + "Bin" + separator + fileName);
}

} // namespace tg
