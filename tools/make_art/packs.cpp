/*
 * Writes zip archives with a fixed date, uncompressed, in the order the entries are given.
 * writePack turns picture ids into entry names and hands over to writeArchive, which builds the
 * zip under a temporary name with libzip and publishes it once closing has succeeded. A failure
 * while building removes the temporary file and throws.
 */
#include "packs.h"

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "files.h"

namespace art {

namespace {

// 1 January 2024, 00:00, in MS-DOS form, written as it is whatever the time zone.
constexpr zip_uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;

// Drops the archive without writing it, which is what a throw halfway through needs.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini frees it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

void writePack(const std::filesystem::path& file, const std::vector<PackEntry>& entries) {
    std::vector<ArchiveEntry> named;
    for (const PackEntry& entry : entries) {
        named.push_back({"GIF/" + std::to_string(entry.id) + ".gif", entry.gif});
    }
    writeArchive(file, "The card pack", named);
}

void writeArchive(const std::filesystem::path& file, const std::string& what, const std::vector<ArchiveEntry>& entries) {
    const std::filesystem::path temporary = temporaryFor(file);
    // This lambda does not return, so the code after a call to it may rely on the step having
    // worked.
    auto fail = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error(what + " " + file.string() + " could not be written: " + why);
    };

    int code = 0;
    // ZIP_TRUNCATE ignores the contents of a temporary file left by an earlier run.
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) {
        fail(zipErrorText(code));
    }
    for (const ArchiveEntry& entry : entries) {
        const std::string& name = entry.name;
        // The buffers outlive the archive's writing, which happens at zip_close.
        zip_source_t* source = zip_source_buffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0);
        if (source == nullptr) {
            fail(name + ": " + zip_strerror(archive.get()));
        }
        const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A successful zip_file_add takes over the source; after a failed one it must still be
            // freed here.
            zip_source_free(source);
            fail(name + ": " + zip_strerror(archive.get()));
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_file_set_dostime(archive.get(), at, kDosTime, kDosDate, 0) != 0 ||
            zip_set_file_compression(archive.get(), at, ZIP_CM_STORE, 0) != 0) {
            fail(name + ": " + zip_strerror(archive.get()));
        }
    }
    if (zip_close(archive.get()) != 0) {
        fail(zip_strerror(archive.get()));
    }
    // zip_close has already freed the archive, so the pointer must let go before publish;
    // otherwise its destructor would discard the archive a second time.
    archive.release();
    publish(temporary, file);
}

} // namespace art
