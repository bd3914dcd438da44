#pragma once
// A family's own photos as card pictures: the JPEG and PNG files of one folder,
// each turned upright by its EXIF orientation, cropped to the card's 3 : 4
// around its centre and scaled once to the card picture size. The files are
// only ever read; the prepared pictures live in memory for the run alone.
#include "images/graphic.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace tg {

// The card picture the photos are scaled to: the cards of the packs are drawn at this size.
inline constexpr int photoCardWidth = 150;
inline constexpr int photoCardHeight = 200;
// The largest card set has 52 faces: so may the photo set.
inline constexpr int maxPhotos = 52;
// A deal needs 18 distinct faces: fewer photos make no set.
inline constexpr int minPhotos = 18;

// What one photo may ask: its file read whole into memory, its pixels decoded
// whole before they are scaled. A phone's 50-megapixel photo passes; a file
// claiming more is refused from its header, before any pixel is decoded.
struct PhotoLimits {
    std::uintmax_t maxFileBytes;
    int maxSide;
    std::uint64_t maxPixels;
};
inline constexpr PhotoLimits kPhotoLimits{48u * 1024 * 1024, 16384, 64'000'000};

// One regular file of the folder as last seen: a change of any of them, or a
// file more or less, means the folder is read again.
struct PhotoFileState {
    std::string name;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
    friend bool operator==(const PhotoFileState&, const PhotoFileState&) = default;
};

struct PhotoFolder {
    std::filesystem::path folder;
    std::vector<PhotoFileState> files;  // every file seen, by name
    std::vector<GraphicPtr> pictures;   // the usable photos in file-name order, at most maxPhotos
    int notPictures = 0;                // files that are neither JPEG nor PNG, passed over
    std::vector<std::string> failures;  // JPEG or PNG files passed over, each "name: why"
};

// The folder's regular files by name; hidden ones (a leading dot) are not the
// family's. A folder that does not exist or cannot be listed has none.
std::vector<PhotoFileState> photoFolderFiles(const std::filesystem::path& folder);

// Reads the folder's photos in file-name order until maxPhotos are usable,
// decoding on up to `threads` threads. When the folder's files are those of
// `previous`, that reading is given back as it is. nullptr when stop is asked.
std::shared_ptr<const PhotoFolder> readPhotoFolder(const std::filesystem::path& folder,
                                                   std::shared_ptr<const PhotoFolder> previous,
                                                   std::stop_token stop, unsigned threads);

// One photo file's bytes as a card picture; an error naming the file when it is
// not a JPEG or PNG, is damaged or truncated, or asks more than the limits.
Graphic preparePhoto(std::span<const std::uint8_t> bytes, const std::string& name, const PhotoLimits& limits);

// The EXIF orientation (1 to 8) a JPEG carries in its APP1 segment; 1 when it
// carries none or an unreadable one.
int jpegOrientation(std::span<const std::uint8_t> bytes);

} // namespace tg
