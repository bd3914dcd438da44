// What a card pack may ask of the program: its pictures decode within a
// card-sized budget, its entries stay within a size each and all together,
// and checking a set holds one decoded face per worker at a time. What breaks
// a limit is refused before the memory is taken, naming the pack and the
// picture; a damaged entry says what is wrong with it.
#include "art/card_library.h"
#include "platform/error.h"
#include "tests/allocation_count.h"
#include "tests/crafted_packs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace tg::test {
namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

std::filesystem::path temporaryPack(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("card-limits-" + std::to_string(::getpid()) + "-" + name + ".zip");
}

// Removes the pack as the test ends, after each library on it has closed it:
// Windows deletes no file a program holds open.
struct RemovedAtEnd {
    std::filesystem::path file;
    ~RemovedAtEnd()
    {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
};

// The message of the tg::Error that action throws; empty if it throws none.
std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return {};
}

TEST(CardPackLimits, WhatBreaksTheBudgetIsRefusedBeforeTheMemoryIsTaken)
{
    const std::string card = builtPicture("Set1.zip", 101);
    ASSERT_FALSE(card.empty());
    const auto file = temporaryPack("budget");
    const RemovedAtEnd removal{file};
    const std::string picture = "The picture GIF 101 of Bin/Set3.zip";
    const std::string inPack = picture + " in the card pack " + file.string();
    const std::string packRefused = picture + " could not be loaded: the card pack " + file.string() + " is too large (";
    const std::string framesRefused = "The picture GIF 101 in Bin/Set3.zip is too large (at most 2 frames of 1024 x 1024 "
                                      "pixels fit in the 8 MiB a picture may take decoded, and it has more)";
    const auto faces = [](int count, const std::string& bytes) {
        std::vector<PackEntry> entries;
        for (int id = 101; id < 101 + count; ++id)
            entries.push_back({pictureEntry(id), bytes});
        return entries;
    };
    struct Case {
        std::string what;
        std::vector<PackEntry> entries;
        std::uintmax_t fileSize; // 0: as written; else the file is stretched to this size
        std::string refusal;     // empty: the picture loads
    };
    const std::vector<Case> cases{
        {"a card as built", faces(1, card), 0, ""},
        {"a card followed by zeros to 1 MiB", faces(1, paddedWithZeros(card, MiB)), 0, ""},
        {"a card followed by zeros to 1 MiB and a byte", faces(1, paddedWithZeros(card, MiB + 1)), 0,
         inPack + " is too large (1048577 bytes; at most 1 MiB are allowed)"},
        {"a card followed by zeros to 16 MiB", faces(1, paddedWithZeros(card, 16 * MiB)), 0,
         inPack + " is too large (16777216 bytes; at most 1 MiB are allowed)"},
        {"two frames of 1024 x 1024: 8 MiB", faces(1, manyFramesGif(1024, 2)), 0, ""},
        {"64 one-pixel frames on a 1024 x 1024 screen", faces(1, manyFramesGif(1024, 64)), 0, framesRefused},
        {"16 entries of 1 MiB", faces(16, paddedWithZeros(card, MiB)), 0, ""},
        {"17 entries of 1 MiB", faces(17, paddedWithZeros(card, MiB)), 0,
         packRefused + "its entries unpack to more than the 16 MiB allowed)"},
        {"25 entries of 1 MiB", faces(25, paddedWithZeros(card, MiB)), 0,
         packRefused + "its entries unpack to more than the 16 MiB allowed)"},
        {"a pack file of 16 MiB and a byte", faces(1, card), 16 * MiB + 1,
         packRefused + "16777217 bytes; at most 16 MiB are allowed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeCraftedPack(file, c.entries));
        if (c.fileSize != 0)
            std::filesystem::resize_file(file, c.fileSize);
        std::string message;
        std::size_t taken = 0;
        {
            const AllocationCount count;
            message = errorOf([&] {
                const CardLibrary library = CardLibrary::open(file, "Bin/Set3.zip");
                library.loadPicture(101);
            });
            taken = count.bytes();
        }
        EXPECT_EQ(message, c.refusal);
        if (!c.refusal.empty()) {
            EXPECT_LT(taken, 64 * KiB);
        }
        // A set's check meets the same refusal.
        const CardLibrary library = CardLibrary::open(file, "Bin/Set3.zip");
        EXPECT_EQ(errorOf([&] { library.checkPictures(101, 101); }), c.refusal);
    }
    std::filesystem::remove(file);

    // The count does see what a picture takes: a 1024 x 1024 frame is 4 MiB.
    ASSERT_TRUE(writeCraftedPack(file, faces(1, manyFramesGif(1024, 1))));
    const CardLibrary library = CardLibrary::open(file, "Bin/Set3.zip");
    const AllocationCount count;
    library.loadPicture(101);
    EXPECT_GE(count.bytes(), 4 * MiB);
}

TEST(CardPackLimits, ASetOfFacesBeyondTheBudgetIsRefusedAtItsFirstFace)
{
    // 25 faces of 64 one-pixel frames on a 1024 x 1024 screen: 4 KB of pack
    // that would decode to 256 MiB a face.
    const auto file = temporaryPack("set");
    const RemovedAtEnd removal{file};
    std::vector<PackEntry> entries;
    for (int id = 101; id <= 125; ++id)
        entries.push_back({pictureEntry(id), manyFramesGif(1024, 64)});
    ASSERT_TRUE(writeCraftedPack(file, entries));
    const CardLibrary library = CardLibrary::open(file, "Bin/Set3.zip");
    const AllocationCount count;
    const std::string message = errorOf([&] { library.checkPictures(101, 125); });
    EXPECT_EQ(message, "The picture GIF 101 in Bin/Set3.zip is too large (at most 2 frames of 1024 x 1024 pixels fit in the "
                       "8 MiB a picture may take decoded, and it has more)");
    EXPECT_LT(count.peakBytes(), 1 * MiB);
}

TEST(CardPackLimits, ASetsCheckHoldsOneDecodedFacePerWorker)
{
    // Faces at the budget: two whole frames of 1024 x 1024, 8 MiB decoded, and
    // their canvas of 4 MiB while they decode. A check shares the faces among
    // at most four workers, so it holds at most four faces at once; keeping
    // the faces it has decoded would hold 128 MiB.
    constexpr int faces = 16;
    const auto file = temporaryPack("check");
    const RemovedAtEnd removal{file};
    std::vector<PackEntry> entries;
    for (int id = 101; id < 101 + faces; ++id)
        entries.push_back({pictureEntry(id), manyFramesGif(1024, 2)});
    ASSERT_TRUE(writeCraftedPack(file, entries));
    const CardLibrary library = CardLibrary::open(file, "Bin/Set3.zip");
    const AllocationCount count;
    EXPECT_NO_THROW(library.checkPictures(101, 100 + faces));
    EXPECT_LE(count.peakBytes(), 4 * (12 * MiB + 64 * KiB));
    // Every face was decoded: the count saw each one's frames and canvas.
    EXPECT_GE(count.bytes(), faces * 12 * MiB);
}

// Bytes of the entry's data, or its recorded checksum, changed.
struct EntryDamage {
    std::string what;
    zip_int32_t compression;
    bool checksum;         // true: the checksum; false: the data
    std::size_t fortieths; // where in the data, in fortieths of its length
    std::size_t bytes;     // how many bytes of the data
    std::string reason;
};

// Changes the pack as the damage says; the entry is the only one, at the start of the file.
void damageEntry(const std::filesystem::path& file, const EntryDamage& damage)
{
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (damage.checksum) {
        // The CRC-32 of the local header (offset 14) and of the central directory's entry (offset 16).
        const std::size_t central = bytes.find("PK\x01\x02");
        ASSERT_NE(central, std::string::npos);
        for (std::size_t at : {std::size_t{14}, central + 16})
            bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    } else {
        const std::size_t data = 30 + static_cast<unsigned char>(bytes[26]) + 256 * static_cast<unsigned char>(bytes[27]) +
                                 static_cast<unsigned char>(bytes[28]) + 256 * static_cast<unsigned char>(bytes[29]);
        const std::size_t size = static_cast<unsigned char>(bytes[18]) + 256 * static_cast<unsigned char>(bytes[19]);
        const std::size_t first = data + size * damage.fortieths / 40;
        for (std::size_t at = first; at < first + damage.bytes; ++at)
            bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(CardPackLimits, ADamagedEntrySaysWhatIsWrong)
{
    const std::string card = builtPicture("Set1.zip", 101);
    const auto file = temporaryPack("damaged");
    const RemovedAtEnd removal{file};
    const std::vector<EntryDamage> cases{
        {"bzip2 data, found within the entry's size", ZIP_CM_BZIP2, false, 20, 4, "Compressed data invalid"},
        // This one unpacks to the whole recorded size and more before libzip
        // finds the damage: once read "damaged (No error)".
        {"bzip2 data, found past the entry's size", ZIP_CM_BZIP2, false, 6, 1, "Compressed data invalid"},
        {"deflated data", ZIP_CM_DEFLATE, false, 20, 4, "CRC error"},
        {"a stored entry's checksum", ZIP_CM_STORE, true, 0, 0, "CRC error"},
        {"a bzip2 entry's checksum", ZIP_CM_BZIP2, true, 0, 0, "CRC error"},
    };
    for (const EntryDamage& damage : cases) {
        SCOPED_TRACE(damage.what);
        // The Windows build's libzip has no bzip2: it neither writes nor reads such entries.
        if (!zip_compression_method_supported(damage.compression, 1))
            continue;
        ASSERT_TRUE(writeCraftedPack(file, {{pictureEntry(101), card, damage.compression}}));
        ASSERT_EQ(errorOf([&] { CardLibrary::open(file, "Bin/Set3.zip").loadPicture(101); }), "");
        damageEntry(file, damage);
        const CardLibrary library = CardLibrary::open(file, "Bin/Set3.zip");
        EXPECT_EQ(errorOf([&] { library.loadPicture(101); }),
                  "The picture GIF 101 of Bin/Set3.zip in the card pack " + file.string() + " is damaged (" + damage.reason + ")");
    }
}

} // namespace
} // namespace tg::test
