// Checking a card set: every face is decoded, the work shared by the cores,
// and the error raised is the one of the lowest face that fails, as checking
// one face after the other would find it.
#include "art/card_library.h"
#include "platform/error.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

namespace tg::test {
namespace {

constexpr int firstFace = 101;
constexpr int lastFace = 152; // set 11, the largest: 52 faces

// The faces of set 11 by id, as built.
std::map<int, std::string> builtFaces()
{
    int error = 0;
    zip_t* archive = zip_open((builtCardPacks() / "Set11.zip").string().c_str(), ZIP_RDONLY, &error);
    std::map<int, std::string> faces;
    for (int id = firstFace; id <= lastFace && archive; ++id) {
        const std::string name = "GIF/" + std::to_string(id) + ".gif";
        zip_stat_t stat;
        if (zip_stat(archive, name.c_str(), 0, &stat) != 0)
            break;
        std::string bytes(stat.size, '\0');
        zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
        zip_fread(entry, bytes.data(), stat.size);
        zip_fclose(entry);
        faces[id] = bytes;
    }
    if (archive)
        zip_discard(archive);
    return faces;
}

// Set 11 written to a pack of its own, without the missing faces and with the truncated ones cut to half their bytes.
void writeDamagedPack(const std::filesystem::path& file, const std::set<int>& truncated, const std::set<int>& missing)
{
    static const std::map<int, std::string> faces = builtFaces();
    ASSERT_EQ(faces.size(), static_cast<std::size_t>(lastFace - firstFace + 1));
    std::filesystem::remove(file);
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [id, bytes] : faces) {
        if (missing.contains(id))
            continue;
        const std::size_t size = truncated.contains(id) ? bytes.size() / 2 : bytes.size();
        void* copy = std::malloc(size);
        std::memcpy(copy, bytes.data(), size);
        zip_source_t* source = zip_source_buffer(archive, copy, size, 1);
        ASSERT_GE(zip_file_add(archive, ("GIF/" + std::to_string(id) + ".gif").c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

struct Damage {
    std::set<int> truncated;
    std::set<int> missing;
    int expectedFace; // the face the error names; 0 for none
};

TEST(CardCheck, TheErrorNamesTheLowestFaceThatFailsHoweverTheDecodingIsShared)
{
    const Damage cases[] = {
        {{}, {}, 0},
        {{101}, {}, 101},
        {{152}, {}, 152},
        {{150, 110}, {}, 110},
        {{130, 131, 132, 133}, {}, 130},
        {{130}, {120}, 120},
        // A face that does not decode before one that is missing: the first is what a face-by-face check meets.
        {{115}, {125}, 115},
        {{151}, {102}, 102},
    };
    const auto file = std::filesystem::temp_directory_path() / ("card-check-" + std::to_string(::getpid()) + ".zip");
    for (const auto& damage : cases) {
        writeDamagedPack(file, damage.truncated, damage.missing);
        const CardLibrary library = CardLibrary::open(file, "Bin/Damaged.zip");
        try {
            library.checkPictures(firstFace, lastFace);
            EXPECT_EQ(damage.expectedFace, 0) << "no error, expected one naming face " << damage.expectedFace;
        } catch (const Error& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("GIF " + std::to_string(damage.expectedFace) + " "), std::string::npos)
                << "expected face " << damage.expectedFace << ": " << text;
            EXPECT_NE(text.find("Bin/Damaged.zip"), std::string::npos) << text;
        }
    }
    std::filesystem::remove(file);
}

TEST(CardCheck, AFaceThatDoesNotDecodeIsFoundWhereverItIs)
{
    // Whichever thread decodes it, the one broken face fails the check.
    const auto file = std::filesystem::temp_directory_path() / ("card-check-" + std::to_string(::getpid()) + ".zip");
    for (int broken = firstFace; broken <= lastFace; broken += 3) {
        writeDamagedPack(file, {broken}, {});
        const CardLibrary library = CardLibrary::open(file, "Bin/Damaged.zip");
        try {
            library.checkPictures(firstFace, lastFace);
            ADD_FAILURE() << "face " << broken << " is truncated, and the check passed";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find("GIF " + std::to_string(broken) + " "), std::string::npos) << error.what();
        }
    }
    std::filesystem::remove(file);
}

} // namespace
} // namespace tg::test
