// art_sheets: lays every face of each card pack side by side, decoded by the
// program's own GIF decoder, so the art can be looked at as the game shows it.
// Usage: art_sheets BIN_DIR OUTPUT_DIR   (writes Set1.bmp ... Set18.bmp, BG.bmp)
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.h"
#include "files.h"
#include "images/graphic.h"
#include "images/image_codecs.h"

namespace fs = std::filesystem;

namespace {

// Full rows hold ten pictures; a smaller pack gets a sheet only as wide as it needs.
constexpr int kColumns = 10;
constexpr int kGap = 8;
const art::Colour kSheetColour = art::Colour::hex(0x5A6270);

// Every picture of a pack, from id 101 upwards until one is missing.
std::vector<tg::Graphic> readPack(const fs::path& file) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (archive == nullptr) {
        throw std::runtime_error("The pack " + file.string() + " cannot be opened (libzip error " +
                                 std::to_string(code) + ")");
    }
    std::vector<tg::Graphic> pictures;
    // The first missing id ends the pack, so ids must run without a gap: with 101, 102 and 104
    // present, 104 would be left out without an error.
    for (int id = 101;; ++id) {
        const std::string name = "GIF/" + std::to_string(id) + ".gif";
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive, name.c_str(), 0, &stat) != 0) {
            break;
        }
        std::vector<std::uint8_t> bytes(stat.size);
        zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
        // An entry that cannot be opened counts as -1 bytes read, which no size equals, so the one
        // check below catches both that and a short read.
        const zip_int64_t read = entry == nullptr ? -1 : zip_fread(entry, bytes.data(), bytes.size());
        if (entry != nullptr) {
            zip_fclose(entry);
        }
        if (read != static_cast<zip_int64_t>(bytes.size())) {
            // The archive is a plain C handle that no destructor closes, so it has to be released
            // before the throw. Discarding suits it because nothing was changed.
            zip_discard(archive);
            throw std::runtime_error("Picture " + std::to_string(id) + " of " + file.string() + " cannot be read");
        }
        pictures.push_back(tg::decodeGif(bytes, tg::kCardPictureLimits, file.filename().string(), id));
    }
    zip_discard(archive);
    if (pictures.empty()) {
        throw std::runtime_error("The pack " + file.string() + " holds no picture 101");
    }
    return pictures;
}

// The first picture sets the cell size for all, so the list must not be empty and the pictures
// should share one size. Cards of 150 x 200 make cells of 158 x 208; 23 of them fill (23 + 9) / 10
// = 3 rows, a sheet of 1588 x 632.
art::Canvas sheetOf(const std::vector<tg::Graphic>& pictures) {
    const int cellWidth = pictures.front().width + kGap;
    const int cellHeight = pictures.front().height + kGap;
    const int count = static_cast<int>(pictures.size());
    const int columns = std::min(kColumns, count);
    const int rows = (count + kColumns - 1) / kColumns;
    art::Canvas sheet(columns * cellWidth + kGap, rows * cellHeight + kGap, kSheetColour);
    for (int i = 0; i < count; ++i) {
        const tg::Graphic& picture = pictures[static_cast<std::size_t>(i)];
        const int left = kGap + (i % kColumns) * cellWidth;
        const int top = kGap + (i / kColumns) * cellHeight;
        // Only the first frame is shown; at() throws for a picture that has none.
        const std::vector<std::uint32_t>& pixels = picture.frames.at(0).pixels;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Full coverage still respects the pixel's own alpha, so the sheet colour shows
                // through transparent corners.
                sheet.blend(left + x, top + y,
                            art::Colour::fromArgb(pixels[static_cast<std::size_t>(y * picture.width + x)]), 1.0f);
            }
        }
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: art_sheets BIN_DIR OUTPUT_DIR\n"
                     "Writes one contact sheet (BMP) per card pack, decoded as the game decodes them.\n";
        return 2;
    }
    try {
        const fs::path bin = argv[1];
        const fs::path output = argv[2];
        fs::create_directories(output);
        std::vector<std::string> packs;
        for (int set = 1; set <= 18; ++set) {
            packs.push_back("Set" + std::to_string(set));
        }
        packs.push_back("BG");
        // A pack that fails ends the run with code 1; sheets written before it stay on disk.
        for (const std::string& pack : packs) {
            art::writeBmp(output / (pack + ".bmp"), sheetOf(readPack(bin / (pack + ".zip"))));
        }
    } catch (const std::exception& error) {
        std::cerr << "art_sheets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
