/*
 * Turns a folder of JPEG and PNG files into card-sized pictures. The folder's listing is compared
 * with that of the previous result, and when it differs the files are decoded by threads that
 * share an index and counters under one mutex. Each picture's header is read for its size and
 * orientation before the image library decodes it; the decoded surface is then cropped, averaged
 * down and turned upright. Failures are exceptions while one file is worked on and become text in
 * that file's slot, so one bad photo does not end the reading. The slots are gathered in name
 * order once the threads have joined.
 */
#include "images/photo_folder.h"

#include "platform/error.h"
#include "platform/memory.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace tg {

namespace {

std::uint16_t bigEndian16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// The bytes are widened before they are shifted: as an int, a first byte of 0x80 or more would be
// moved into the sign bit.
std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 | static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The third byte is already the start of the next marker, which is where readJpegHeader begins
// (offset 2). Both of its callers make this test first.
bool isJpeg(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool isPng(std::span<const std::uint8_t> bytes)
{
    static constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is tested first because std::equal reads eight bytes from the input whatever its
    // length.
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// The orientation tag (0x0112) of IFD0 of an Exif block; every offset is checked against the block.
int exifOrientation(std::span<const std::uint8_t> tiff)
{
    // Orientation 1, the picture as stored, is the answer for everything unreadable here, so bad
    // Exif data never costs the photo. The eight bytes asked for also keep the subtraction in the
    // offset check below from wrapping.
    if (tiff.size() < 8)
        return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    const auto u16 = [&](std::size_t at) {
        return little ? static_cast<std::uint16_t>(tiff[at] | tiff[at + 1] << 8) : bigEndian16(&tiff[at]);
    };
    const auto u32 = [&](std::size_t at) {
        // The top byte is cast before its shift for the same reason as in bigEndian32.
        return little ? static_cast<std::uint32_t>(tiff[at] | tiff[at + 1] << 8 | tiff[at + 2] << 16 | static_cast<std::uint32_t>(tiff[at + 3]) << 24)
                      : bigEndian32(&tiff[at]);
    };
    if (u16(2) != 42)
        return 1;
    const std::uint32_t ifd = u32(4);
    // Leaves room for the two-byte entry count that is read next.
    if (ifd > tiff.size() - 2)
        return 1;
    const std::size_t entries = u16(ifd);
    for (std::size_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: tag at 0, type at 2, number of values at
        // 4, value at 8. With the directory at offset 8, entry 0 starts at 10 and entry 1 at 22.
        // The check that all 12 bytes fit covers the reads below.
        const std::size_t entry = ifd + 2 + 12 * i;
        if (entry + 12 > tiff.size())
            return 1;
        constexpr std::uint16_t orientationTag = 0x0112;
        constexpr std::uint16_t shortType = 3;
        if (u16(entry) != orientationTag)
            continue;
        if (u16(entry + 2) != shortType || u32(entry + 4) != 1)
            return 1;
        // A single short fills the first two bytes of the four-byte value field in either byte
        // order, so it is read as 16 bits. Little-endian 06 00 00 00 and big-endian 00 06 00 00
        // both give 6.
        const int value = u16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

// Width and height are those of the stored picture, before any turning. Orientation stays 1 unless
// an Exif block says otherwise.
struct JpegHeader {
    int width = 0;
    int height = 0;
    int orientation = 1;
};

// Walks the JPEG's markers to its end of image: the frame's size, the Exif
// orientation, and whether the file holds the whole picture. libjpeg would
// decode a truncated file as grey below the cut and call it a success.
JpegHeader readJpegHeader(std::span<const std::uint8_t> bytes, const std::string& name)
{
    JpegHeader header;
    bool frameSeen = false;
    bool orientationSeen = false;
    std::size_t at = 2;
    for (;;) {
        if (at >= bytes.size())
            throw Error("The picture " + name + " is truncated (its JPEG data ends early)");
        if (bytes[at] != 0xFF)
            throw Error("The picture " + name + " is damaged (a JPEG marker is missing)");
        // A marker may be preceded by extra 0xFF fill bytes; the first other byte is its code.
        while (at < bytes.size() && bytes[at] == 0xFF)
            ++at;
        if (at >= bytes.size())
            throw Error("The picture " + name + " is truncated (its JPEG data ends early)");
        const std::uint8_t marker = bytes[at++];
        // The walk stops at the end of image, so bytes appended after it are ignored. An end
        // marker inside an embedded thumbnail is not met, because segments are stepped over by
        // their length.
        if (marker == 0xD9)
            break;
        // Restart markers and 0x01 stand alone, with no length field after them. Reading one would
        // take unrelated bytes for a length.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        if (at + 2 > bytes.size())
            throw Error("The picture " + name + " is truncated (its JPEG data ends early)");
        const std::size_t length = bigEndian16(&bytes[at]);
        // The length counts its own two bytes, so less than 2 is impossible and would make the
        // subtraction below wrap.
        if (length < 2 || at + length > bytes.size())
            throw Error("The picture " + name + " is truncated (a JPEG segment runs past the end)");
        const auto segment = bytes.subspan(at + 2, length - 2);
        // Moves past the segment before it is examined. For a scan header this leaves the position
        // at the first byte of the compressed data.
        at += length;
        // The frame markers are 0xC0 to 0xCF without 0xC4 (Huffman tables), 0xC8 (reserved) and
        // 0xCC (arithmetic coding conditions), which share the range but hold no picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && !frameSeen) {
            if (segment.size() < 5)
                throw Error("The picture " + name + " is damaged (its JPEG frame header is short)");
            // Byte 0 is the sample precision; height comes before width. 08 0B B8 0F A0 reads as
            // 3000 high and 4000 wide.
            header.height = bigEndian16(&segment[1]);
            header.width = bigEndian16(&segment[3]);
            frameSeen = true;
        } else if (marker == 0xE1 && !orientationSeen && segment.size() >= 6 && std::memcmp(segment.data(), "Exif\0\0", 6) == 0) {
            header.orientation = exifOrientation(segment.subspan(6));
            orientationSeen = true;
        } else if (marker == 0xDA) {
            if (!frameSeen)
                throw Error("The picture " + name + " is damaged (its JPEG scan comes before its frame)");
            // Entropy-coded data: it ends at the first marker that is neither a stuffed zero nor a restart.
            for (;;) {
                const auto* found = static_cast<const std::uint8_t*>(std::memchr(bytes.data() + at, 0xFF, bytes.size() - at));
                // A 0xFF as the very last byte also counts as truncated, since there is no next
                // byte to tell what it is.
                if (!found || found + 1 >= bytes.data() + bytes.size())
                    throw Error("The picture " + name + " is truncated (its JPEG data ends early)");
                at = static_cast<std::size_t>(found - bytes.data());
                const std::uint8_t next = bytes[at + 1];
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    at += 2;
                    continue;
                }
                // Steps by one byte, not two, because the second 0xFF may itself begin the marker.
                if (next == 0xFF) {
                    ++at;
                    continue;
                }
                // The position is left on the marker's 0xFF, where the outer loop expects it. A
                // progressive JPEG goes on with more tables and scans; a file with one scan
                // usually comes to its end marker.
                break;
            }
        }
    }
    if (!frameSeen)
        throw Error("The picture " + name + " is damaged (its JPEG data has no frame)");
    return header;
}

// Where the stored picture's pixel x, y goes when the picture of width x height
// is turned upright by an EXIF orientation; turned is 5 to 8, which swap the sides.
struct Placement {
    int x;
    int y;
};

// Width and height are the stored sides, not the upright ones. With orientation 6 and a stored 4 x
// 3 picture, pixel 0, 0 goes to 2, 0 and pixel 3, 0 to 2, 3: the top row becomes the right column.
// The mapping is one to one, so a grid passed through it fills each place exactly once.
Placement uprightPlace(int orientation, int x, int y, int width, int height)
{
    switch (orientation) {
    case 2: return {width - 1 - x, y};
    case 3: return {width - 1 - x, height - 1 - y};
    case 4: return {x, height - 1 - y};
    case 5: return {y, x};
    case 6: return {height - 1 - y, x};
    case 7: return {height - 1 - y, width - 1 - x};
    case 8: return {y, width - 1 - x};
    default: return {x, y};
    }
}

// The byte of a pixel that holds an 8-bit channel of the mask; -1 for no mask.
int channelByte(std::uint32_t mask, int shift, int bytesPerPixel)
{
    if (mask == 0)
        return -1;
    // The shift counts from the low end of the pixel's value, while the result counts from its
    // first byte in memory. Shift 16 in a 3-byte pixel is byte 2 on a little-endian machine and
    // byte 0 on a big-endian one.
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : bytesPerPixel - 1 - shift / 8;
}

// Upright, cropped to 3 : 4 around the centre and scaled to the card: each card
// pixel is the mean of the photo's pixels under it (the nearest one when the
// photo is smaller than the card). A transparent pixel shows white. The mean is
// taken over the stored rows in their order, on a card turned as the photo is
// stored, and only that small card is turned upright: reading a large photo
// down its columns would cost several times as much.
Graphic scaleToCard(const SDL_Surface& surface, int orientation, const std::string& name)
{
    const SDL_PixelFormat& format = *surface.format;
    const bool turned = orientation >= 5;
    const int width = surface.w;
    const int height = surface.h;
    // The crop in the stored picture: 3 : 4 upright is 4 : 3 stored when turned.
    const std::int64_t shapeWidth = turned ? 4 : 3;
    const std::int64_t shapeHeight = turned ? 3 : 4;
    int cropWidth = width;
    int cropHeight = height;
    // Cross-multiplied in 64 bits to compare the shapes without rounding. A 4000 x 3000 photo with
    // orientation 1 gives 16000 > 9000 and is cut to 2250 wide, starting at column 875. With
    // orientation 6 it gives 12000 on both sides and is used whole.
    if (width * shapeHeight > height * shapeWidth)
        cropWidth = std::max<int>(1, static_cast<int>(height * shapeWidth / shapeHeight));
    else
        cropHeight = std::max<int>(1, static_cast<int>(width * shapeHeight / shapeWidth));
    const int left = (width - cropWidth) / 2;
    const int top = (height - cropHeight) / 2;
    const int gridWidth = turned ? photoCardHeight : photoCardWidth;
    const int gridHeight = turned ? photoCardWidth : photoCardHeight;

    const int bpp = format.BytesPerPixel;
    const int red = channelByte(format.Rmask, format.Rshift, bpp);
    const int green = channelByte(format.Gmask, format.Gshift, bpp);
    const int blue = channelByte(format.Bmask, format.Bshift, bpp);
    const int alpha = channelByte(format.Amask, format.Ashift, bpp);
    const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);

    // Column edges, one more than there are cells: cell x covers the photo's columns from edge x
    // up to edge x + 1. Neighbours share an edge, so when shrinking no column is skipped or
    // counted twice.
    std::vector<int> columns(static_cast<std::size_t>(gridWidth) + 1);
    for (int x = 0; x <= gridWidth; ++x)
        columns[static_cast<std::size_t>(x)] = left + static_cast<int>(static_cast<std::int64_t>(x) * cropWidth / gridWidth);

    Graphic graphic;
    graphic.source = name;
    graphic.width = photoCardWidth;
    graphic.height = photoCardHeight;
    graphic.loopCount = 1;
    GraphicFrame frame;
    frame.pixels.resize(static_cast<std::size_t>(photoCardWidth) * photoCardHeight);
    // Totals of red, green, blue and alpha for one row of cells, cleared for each grid row. A
    // total fits in 32 bits while a cell covers at most 16,843,009 pixels (255 times that is the
    // largest 32-bit value).
    std::vector<std::array<std::uint32_t, 4>> sums(static_cast<std::size_t>(gridWidth));
    for (int y = 0; y < gridHeight; ++y) {
        const int y0 = top + static_cast<int>(static_cast<std::int64_t>(y) * cropHeight / gridHeight);
        // At least one row is read even where two edges fall together, as happens when the crop is
        // lower than the grid; neighbouring cells then repeat a row. The columns below follow the
        // same rule.
        const int y1 = std::max(y0 + 1, top + static_cast<int>(static_cast<std::int64_t>(y + 1) * cropHeight / gridHeight));
        std::ranges::fill(sums, std::array<std::uint32_t, 4>{});
        for (int v = y0; v < y1; ++v) {
            const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(v) * surface.pitch;
            for (int x = 0; x < gridWidth; ++x) {
                const int x0 = columns[static_cast<std::size_t>(x)];
                const int x1 = std::max(x0 + 1, columns[static_cast<std::size_t>(x + 1)]);
                auto& sum = sums[static_cast<std::size_t>(x)];
                const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x0) * bpp;
                std::uint32_t r = 0, g = 0, b = 0, a = 0;
                for (int u = x0; u < x1; ++u, p += bpp) {
                    r += p[red];
                    g += p[green];
                    b += p[blue];
                    // A format without alpha counts as fully opaque. The index is -1 then and must
                    // not be used.
                    a += alpha < 0 ? 255u : p[alpha];
                }
                sum[0] += r;
                sum[1] += g;
                sum[2] += b;
                sum[3] += a;
            }
        }
        for (int x = 0; x < gridWidth; ++x) {
            const int x0 = columns[static_cast<std::size_t>(x)];
            // Must use the same ranges as the summing loops, including their minimum of one, or
            // the means come out wrong and a cell could divide by zero.
            const auto count = static_cast<std::uint32_t>(std::max(x0 + 1, columns[static_cast<std::size_t>(x + 1)]) - x0) *
                               static_cast<std::uint32_t>(y1 - y0);
            const auto& sum = sums[static_cast<std::size_t>(x)];
            const std::uint32_t opacity = sum[3] / count;
            // Blends the mean colour over white by the mean alpha. A mean of 100 at opacity 51
            // gives (100 * 51 + 255 * 204) / 255 = 224; opacity 0 gives 255.
            const auto channel = [&](std::uint32_t total) { return (total / count * opacity + 255 * (255 - opacity)) / 255; };
            const Placement at = uprightPlace(orientation, x, y, gridWidth, gridHeight);
            // The row stride is the upright card's width even for a turned photo, since the place
            // is already upright.
            frame.pixels[static_cast<std::size_t>(at.y) * photoCardWidth + static_cast<std::size_t>(at.x)] =
                0xFF000000u | channel(sum[0]) << 16 | channel(sum[1]) << 8 | channel(sum[2]);
        }
    }
    graphic.frames.push_back(std::move(frame));
    return graphic;
}

// Shared by all decoder threads, so the image library is started once however many of them arrive
// together.
std::once_flag imageLibraryStarted;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& file, const std::string& name, std::uintmax_t limit)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        throw Error("The picture " + name + " cannot be read (" + error.message() + ")");
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > limit)
        throw Error("The picture " + name + " is too large (" + std::to_string(size / (1024 * 1024)) + " MB; at most " +
                    std::to_string(limit / (1024 * 1024)) + " MB are read)");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that has shrunk since its size was taken fails here instead of leaving zeros at the
    // end.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw Error("The picture " + name + " cannot be read");
    return bytes;
}

// The file's prepared picture or why it was passed over; `picture` is false for a file that is neither JPEG nor PNG.
struct Prepared {
    bool picture = false;
    GraphicPtr graphic;
    std::string failure;
};

// Turns exceptions into text, because one that left a thread's function would end the program. A
// file that cannot be read or is over the size limit is reported as a failed picture even if it is
// of another kind: its first bytes have not been seen.
Prepared prepareFile(const std::filesystem::path& file, const std::string& name)
{
    try {
        std::vector<std::uint8_t> bytes = readWholeFile(file, name, kPhotoLimits.maxFileBytes);
        if (!isJpeg(bytes) && !isPng(bytes))
            return {};
        return {true, std::make_shared<const Graphic>(preparePhoto(bytes, name, kPhotoLimits)), {}};
    } catch (const std::exception& error) {
        return {true, nullptr, error.what()};
    }
}

} // namespace

// The header walk runs to the end of image, so a truncated JPEG gives 1 even when its Exif block
// was read before the cut.
int jpegOrientation(std::span<const std::uint8_t> bytes)
{
    if (!isJpeg(bytes))
        return 1;
    try {
        return readJpegHeader(bytes, "").orientation;
    } catch (const Error&) {
        return 1;
    }
}

Graphic preparePhoto(std::span<const std::uint8_t> bytes, const std::string& name, const PhotoLimits& limits)
{
    int width = 0;
    int height = 0;
    int orientation = 1;
    const bool jpeg = isJpeg(bytes);
    if (jpeg) {
        const JpegHeader header = readJpegHeader(bytes, name);
        width = header.width;
        height = header.height;
        orientation = header.orientation;
    } else if (isPng(bytes)) {
        // After the 8-byte signature come a 4-byte chunk length and the name IHDR at 12, then
        // width at 16 and height at 20, hence the 24 bytes.
        if (bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
            throw Error("The picture " + name + " is damaged (its PNG header is missing)");
        const std::uint32_t pngWidth = bigEndian32(&bytes[16]);
        const std::uint32_t pngHeight = bigEndian32(&bytes[20]);
        // Clamped so that a huge claim stays positive: 3,000,000,000 becomes 2,147,483,647 and is
        // judged by the size limits, not mistaken for a negative width.
        width = static_cast<int>(std::min<std::uint32_t>(pngWidth, INT32_MAX));
        height = static_cast<int>(std::min<std::uint32_t>(pngHeight, INT32_MAX));
    } else {
        throw Error("The file " + name + " is not a JPEG or PNG picture");
    }
    if (width <= 0 || height <= 0)
        throw Error("The picture " + name + " is damaged (it claims no pixels)");
    // The limits apply to the header's claim, before the decoder allocates pixels. The product is
    // taken in 64 bits because two sides that each fit an int can overflow one when multiplied.
    if (width > limits.maxSide || height > limits.maxSide ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels)
        throw Error("The picture " + name + " is too large (" + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels; at most " + std::to_string(limits.maxPixels / 1'000'000) + " million are used)");

    std::call_once(imageLibraryStarted, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG); });
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream)
        throw Error("The picture " + name + " cannot be read: " + SDL_GetError());
    SurfacePtr surface(jpeg ? IMG_LoadJPG_RW(stream) : IMG_LoadPNG_RW(stream));
    // The loaders leave the stream open, so it is closed here, before the result is tested, and
    // the failure path does not leak it.
    SDL_RWclose(stream);
    if (!surface)
        throw Error("The picture " + name + " cannot be decoded: " + IMG_GetError());
    // The limits and the crop rest on the header's numbers; a surface of another size would have
    // escaped the check above.
    if (surface->w != width || surface->h != height)
        throw Error("The picture " + name + " is damaged (its size does not match its header)");
    const SDL_PixelFormat& format = *surface->format;
    // scaleToCard reads channels as whole bytes. This holds when there is no palette, no channel
    // has lost bits and each shift is a multiple of 8; palette and 16-bit surfaces, for example,
    // are converted first.
    const bool direct = !format.palette && (format.BytesPerPixel == 3 || format.BytesPerPixel == 4) && format.Rloss == 0 &&
                        format.Gloss == 0 && format.Bloss == 0 && (!format.Amask || format.Aloss == 0) &&
                        format.Rshift % 8 == 0 && format.Gshift % 8 == 0 && format.Bshift % 8 == 0 && format.Ashift % 8 == 0;
    if (!direct) {
        // The conversion finishes before reset frees the old surface. If it fails, the old one is
        // freed all the same and the pointer is null.
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!surface)
            throw Error("The picture " + name + " cannot be converted: " + SDL_GetError());
    }
    // Surfaces for which SDL_MUSTLOCK is true may have their pixels read only between lock and
    // unlock.
    if (SDL_MUSTLOCK(surface.get()) && SDL_LockSurface(surface.get()) != 0)
        throw Error("The picture " + name + " cannot be read: " + SDL_GetError());
    Graphic graphic = scaleToCard(*surface, orientation, name);
    if (SDL_MUSTLOCK(surface.get()))
        SDL_UnlockSurface(surface.get());
    return graphic;
}

std::vector<PhotoFileState> photoFolderFiles(const std::filesystem::path& folder)
{
    std::vector<PhotoFileState> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A folder that is missing or cannot be opened counts as an empty one.
    if (error)
        return files;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        std::error_code statError;
        if (name.starts_with('.') || !entry.is_regular_file(statError))
            continue;
        const std::uintmax_t size = entry.file_size(statError);
        const auto modified = entry.last_write_time(statError);
        if (statError)
            continue;
        files.push_back({name, size, static_cast<std::int64_t>(modified.time_since_epoch().count())});
    }
    // Directory order is unspecified. Sorting makes two listings of an unchanged folder comparable
    // and fixes which photos come first.
    std::ranges::sort(files, {}, &PhotoFileState::name);
    return files;
}

// Returns the previous object itself when folder and listing are unchanged, a new one after a full
// reading, and null when a stop was requested, even if the request came after the last file was
// done.
std::shared_ptr<const PhotoFolder> readPhotoFolder(const std::filesystem::path& folder,
                                                   std::shared_ptr<const PhotoFolder> previous, std::stop_token stop,
                                                   unsigned threads)
{
    std::vector<PhotoFileState> files = photoFolderFiles(folder);
    if (previous && previous->folder == folder && previous->files == files)
        return previous;

    // Files are taken in name order, only while the usable ones so far and those
    // on their way could still fall short of maxPhotos: no more is decoded than
    // the first maxPhotos usable ones need.
    std::vector<std::optional<Prepared>> prepared(files.size());
    std::mutex mutex;
    std::size_t next = 0;
    int usable = 0;
    int inFlight = 0;
    const auto work = [&] {
        for (;;) {
            std::size_t index = 0;
            {
                std::lock_guard lock(mutex);
                // Files in flight count as if they will succeed. With one photo still needed and
                // one in flight, other threads leave; if that file fails, its own thread comes
                // round and takes the next. Which files are taken therefore does not depend on the
                // number of threads.
                if (stop.stop_requested() || next >= files.size() || usable + inFlight >= maxPhotos)
                    break;
                index = next++;
                ++inFlight;
            }
            // Runs without the lock, so that reading and decoding go on side by side.
            Prepared result = prepareFile(folder / files[index].name, files[index].name);
            // Held to the end of the loop body, so the counters and the slot change together, and
            // released before the next round locks again.
            std::lock_guard lock(mutex);
            --inFlight;
            if (result.graphic)
                ++usable;
            prepared[index] = std::move(result);
        }
        // SDL keeps per-thread state (its error text) that only its own threads free by themselves.
        SDL_TLSCleanup();
    };
    {
        // Threads of its own, which may free SDL's per-thread state as they end; the caller's is not ours to free.
        std::vector<std::jthread> decoders;
        // A thread count of 0 still gives one decoder. The threads join when the vector leaves
        // this block, after which the slots and the stop state are read without the lock.
        for (unsigned n = 0; n < std::max(1u, threads); ++n)
            decoders.emplace_back(work);
    }
    // The decoded photos were freed, but the decoders' heaps keep their pages
    // until told: the program goes back to its size before the reading.
    returnFreedMemory();
    if (stop.stop_requested())
        return nullptr;

    auto result = std::make_shared<PhotoFolder>();
    result->folder = folder;
    result->files = std::move(files);
    for (auto& entry : prepared) {
        // Files are taken in index order, so the first empty slot ends those that were read.
        if (!entry || static_cast<int>(result->pictures.size()) >= maxPhotos)
            break;
        if (entry->graphic)
            result->pictures.push_back(std::move(entry->graphic));
        else if (entry->picture)
            result->failures.push_back(entry->failure);
        else
            ++result->notPictures;
    }
    return result;
}

} // namespace tg
