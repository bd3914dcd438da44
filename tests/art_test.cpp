// The generated art: card packs, backings, button bitmaps and logos, as the
// build's art generator wrote them into TG_GENERATED_DIR, and that generator
// (TG_MAKE_ART_PATH) giving the same bytes every run.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/graphic.h"
#include "platform/image_codecs.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGenerated = TG_GENERATED_DIR;

// Faces per pack, by set number.
const std::map<int, int> kFaceCounts = {
    {1, 26},  {2, 20},  {3, 25},  {4, 18},  {5, 19},  {6, 24},  {7, 22},  {8, 24},  {9, 18},
    {10, 18}, {11, 52}, {12, 18}, {13, 47}, {14, 30}, {15, 19}, {16, 22}, {17, 38}, {18, 26},
};

struct ButtonSize {
    int id;
    int width;
    int height;
};

const std::vector<ButtonSize> kButtons = {
    {101, 155, 40}, {103, 200, 70}, {105, 200, 40}, {107, 80, 40}, {109, 120, 35}, {111, 120, 35}, {113, 80, 40},
    {115, 70, 25},  {117, 120, 35}, {119, 80, 40},  {121, 70, 25}, {123, 70, 27},  {125, 240, 70},
};

// Mean difference per colour channel (0..255) between two pictures shrunk to
// 15 x 20, so that only differences a child sees at a glance count.
constexpr double kDistinctAtAGlance = 6.0;

std::vector<std::uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry of a zip archive, by name.
std::map<std::string, std::vector<std::uint8_t>> readArchive(const fs::path& file) {
    std::map<std::string, std::vector<std::uint8_t>> entries;
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        ADD_FAILURE() << file << " could not be opened (libzip error " << code << ")";
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0) {
            ADD_FAILURE() << file << ": entry " << i << " cannot be read";
            continue;
        }
        std::vector<std::uint8_t> bytes(stat.size);
        zip_file_t* entry = zip_fopen_index(archive, index, 0);
        if (entry == nullptr) {
            ADD_FAILURE() << file << ": " << stat.name << " cannot be opened";
            continue;
        }
        EXPECT_EQ(zip_fread(entry, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()))
            << file << ": " << stat.name;
        zip_fclose(entry);
        entries.emplace(stat.name, std::move(bytes));
    }
    zip_discard(archive);
    return entries;
}

std::vector<std::string> gifNames(int first, int count) {
    std::vector<std::string> names;
    for (int id = first; id < first + count; ++id) {
        names.push_back("GIF/" + std::to_string(id) + ".gif");
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> namesOf(const std::map<std::string, std::vector<std::uint8_t>>& entries) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) {
        names.push_back(name);
    }
    return names;
}

// The picture shrunk to a tenth of its size in each direction, laid over white.
std::vector<double> glance(const tg::Graphic& picture) {
    const int width = picture.width / 10;
    const int height = picture.height / 10;
    std::vector<double> small(static_cast<std::size_t>(width * height * 3), 0.0);
    const std::vector<std::uint32_t>& pixels = picture.frames.at(0).pixels;
    for (int y = 0; y < height * 10; ++y) {
        for (int x = 0; x < width * 10; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * picture.width + x)];
            const double alpha = double(pixel >> 24) / 255.0;
            const std::size_t cell = static_cast<std::size_t>(((y / 10) * width + x / 10) * 3);
            for (int channel = 0; channel < 3; ++channel) {
                const double value = double((pixel >> (16 - 8 * channel)) & 0xFF);
                small[cell + static_cast<std::size_t>(channel)] += (value * alpha + 255.0 * (1.0 - alpha)) / 100.0;
            }
        }
    }
    return small;
}

double difference(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(a[i] - b[i]);
    }
    return sum / double(a.size());
}

// Every pair of pictures must differ at a glance.
void expectDistinct(const std::vector<tg::Graphic>& pictures, const std::string& where) {
    std::vector<std::vector<double>> glances;
    for (const tg::Graphic& picture : pictures) {
        glances.push_back(glance(picture));
    }
    for (std::size_t i = 0; i < glances.size(); ++i) {
        for (std::size_t j = i + 1; j < glances.size(); ++j) {
            EXPECT_GT(difference(glances[i], glances[j]), kDistinctAtAGlance)
                << where << ": pictures " << pictures[i].id << " and " << pictures[j].id << " look alike";
        }
    }
}

std::vector<tg::Graphic> decodePack(const fs::path& file, int count) {
    const auto entries = readArchive(file);
    std::vector<tg::Graphic> pictures;
    for (int id = 101; id < 101 + count; ++id) {
        const auto found = entries.find("GIF/" + std::to_string(id) + ".gif");
        if (found == entries.end()) {
            ADD_FAILURE() << file << " lacks picture " << id;
            continue;
        }
        pictures.push_back(tg::decodeGif(found->second, tg::kCardPictureLimits, file.filename().string(), id));
    }
    return pictures;
}

// A folder for one test, gone when the test ends however it ends.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("tilegrove-art-test-" + std::to_string(::getpid()));
    ScratchFolder() { fs::remove_all(path); }
    ~ScratchFolder() { fs::remove_all(path); }
};

// All regular files below a folder, by their path relative to it.
std::map<std::string, std::vector<std::uint8_t>> filesBelow(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.emplace(fs::relative(entry.path(), folder).string(), readFile(entry.path()));
        }
    }
    return files;
}

} // namespace

TEST(GeneratedPacks, EachSetHoldsExactlyItsFaces) {
    for (const auto& [set, count] : kFaceCounts) {
        const fs::path pack = kGenerated / "Bin" / ("Set" + std::to_string(set) + ".zip");
        ASSERT_TRUE(fs::exists(pack)) << pack;
        EXPECT_EQ(namesOf(readArchive(pack)), gifNames(101, count)) << pack;
    }
}

TEST(GeneratedPacks, EveryFaceIsA150By200Gif) {
    for (const auto& [set, count] : kFaceCounts) {
        const fs::path pack = kGenerated / "Bin" / ("Set" + std::to_string(set) + ".zip");
        for (const tg::Graphic& face : decodePack(pack, count)) {
            EXPECT_EQ(face.width, 150) << pack << " picture " << face.id;
            EXPECT_EQ(face.height, 200) << pack << " picture " << face.id;
            EXPECT_EQ(face.width * 4, face.height * 3) << pack << " picture " << face.id;
            EXPECT_EQ(face.frames.size(), 1u) << pack << " picture " << face.id;
        }
    }
}

TEST(GeneratedPacks, FacesOfASetDifferAtAGlance) {
    for (const auto& [set, count] : kFaceCounts) {
        const fs::path pack = kGenerated / "Bin" / ("Set" + std::to_string(set) + ".zip");
        expectDistinct(decodePack(pack, count), pack.filename().string());
    }
}

TEST(GeneratedBackings, FiftyDistinctPatterns) {
    const fs::path pack = kGenerated / "Bin" / "BG.zip";
    ASSERT_TRUE(fs::exists(pack)) << pack;
    EXPECT_EQ(namesOf(readArchive(pack)), gifNames(101, 50));
    const std::vector<tg::Graphic> backings = decodePack(pack, 50);
    for (const tg::Graphic& backing : backings) {
        EXPECT_EQ(backing.width, 150) << "backing " << backing.id;
        EXPECT_EQ(backing.height, 200) << "backing " << backing.id;
    }
    expectDistinct(backings, "BG.zip");
}

TEST(GeneratedProgramPictures, ButtonsHaveTheirSizesAndHoverTwins) {
    for (const ButtonSize& button : kButtons) {
        std::array<tg::Graphic, 2> twins;
        for (int hovered = 0; hovered < 2; ++hovered) {
            const int id = button.id + hovered;
            const fs::path file = kGenerated / "resources" / "bitmaps" / (std::to_string(id) + ".bmp");
            const std::vector<std::uint8_t> bytes = readFile(file);
            ASSERT_GT(bytes.size(), 30u) << file;
            EXPECT_EQ(bytes[28] | (bytes[29] << 8), 24) << file << " is not a 24-bit bitmap";
            twins[static_cast<std::size_t>(hovered)] = tg::decodeBmp(bytes, "program", id);
            EXPECT_EQ(twins[static_cast<std::size_t>(hovered)].width, button.width) << file;
            EXPECT_EQ(twins[static_cast<std::size_t>(hovered)].height, button.height) << file;
        }
        EXPECT_NE(twins[0].frames.at(0).pixels, twins[1].frames.at(0).pixels)
            << "bitmap " << button.id + 1 << " shows nothing different from " << button.id;
    }
}

TEST(GeneratedProgramPictures, SixDifferentLogos) {
    std::vector<std::vector<std::uint32_t>> seen;
    for (int id = 201; id <= 206; ++id) {
        const fs::path file = kGenerated / "resources" / "gifs" / (std::to_string(id) + ".gif");
        const tg::Graphic logo = tg::decodeGif(readFile(file), tg::kProgramPictureLimits, "program", id);
        EXPECT_EQ(logo.width, 120) << file;
        EXPECT_EQ(logo.height, 47) << file;
        ASSERT_EQ(logo.frames.size(), 1u) << file;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), logo.frames[0].pixels), 0) << file << " repeats a logo";
        seen.push_back(logo.frames[0].pixels);
    }
}

TEST(GeneratedProgramPictures, LicencesAndStampAreWritten) {
    EXPECT_GT(fs::file_size(kGenerated / "Licenses" / "NotoColorEmoji.txt"), 0u);
    EXPECT_TRUE(fs::exists(kGenerated / "art.stamp"));
}

TEST(ArtGenerator, GivesTheSameBytesEveryRun) {
    const ScratchFolder scratch;
    const std::array<fs::path, 2> outputs = {scratch.path / "first", scratch.path / "second"};
    std::array<int, 2> status = {-1, -1};
    {
        std::vector<std::jthread> runs;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            runs.emplace_back([&, i] {
                const std::string command = "'" + std::string(TG_MAKE_ART_PATH) + "' '" + outputs[i].string() + "'";
                status[i] = std::system(command.c_str());
            });
        }
    }
    ASSERT_EQ(status[0], 0);
    ASSERT_EQ(status[1], 0);
    const auto first = filesBelow(outputs[0]);
    const auto second = filesBelow(outputs[1]);
    EXPECT_EQ(namesOf(first), namesOf(second));
    EXPECT_GT(first.size(), 50u);
    for (const auto& [name, bytes] : first) {
        const auto other = second.find(name);
        ASSERT_NE(other, second.end()) << name;
        EXPECT_TRUE(bytes == other->second) << name << " differs between two runs";
    }
}
