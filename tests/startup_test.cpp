// Start-up, boards and cells, card packs and shutdown of the real program.
#include "app/main_window.h"
#include "app/program.h"
#include "tests/harness.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace tg::test {
namespace {

// Card packs this process holds open, by file name.
std::vector<std::string> openPacks()
{
    // Goes by the files the process really has open, not by what the program says of itself, so a
    // pack that was never closed shows up here.
    std::vector<std::string> packs;
    for (const auto& target : openFiles())
        if (target.extension() == ".zip")
            packs.push_back(target.filename().string());
    return packs;
}

// A file that cannot be opened gives an empty string, not an error.
std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a card pack of the installation with one holding these entries.
void writePack(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Removing a file that does not exist is no error, so this also serves to create a pack that
    // was left out.
    std::filesystem::remove(file);
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // libzip reads the bytes only in zip_close, after this loop has moved on, so each entry
        // needs a copy of its own. The last argument of zip_source_buffer, 1, hands that copy to
        // libzip, which releases it with free(); hence malloc and not new.
        void* copy = std::malloc(bytes.size());
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // The archive is written to disk only here, so this result covers all the entries added above.
    ASSERT_EQ(zip_close(archive), 0);
}

// The first faces of a built pack, copied into a smaller one.
std::vector<std::pair<std::string, std::string>> firstFaces(const std::string& pack, int count)
{
    int error = 0;
    zip_t* archive = zip_open((builtCardPacks() / pack).string().c_str(), ZIP_RDONLY, &error);
    std::vector<std::pair<std::string, std::string>> entries;
    // Picture numbers start at 101: a count of 10 copies GIF/101.gif to GIF/110.gif.
    for (int id = 101; id < 101 + count; ++id) {
        const std::string name = "GIF/" + std::to_string(id) + ".gif";
        zip_stat_t stat;
        // The size found here is the unpacked one, which sets the length of the buffer that
        // zip_fread fills.
        zip_stat(archive, name.c_str(), 0, &stat);
        std::string bytes(stat.size, '\0');
        zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
        zip_fread(entry, bytes.data(), stat.size);
        zip_fclose(entry);
        entries.emplace_back(name, bytes);
    }
    // Closes the archive without writing, as it was opened only for reading.
    zip_discard(archive);
    return entries;
}

// A failed start shows one message box naming what failed; once it is
// dismissed the program ends with the exit code of a failed start.
void expectFailedStart(Harness& h, const std::vector<std::string>& named)
{
    // ASSERT leaves this function at once, so the boxes are not indexed when there is none.
    ASSERT_TRUE(h.messageBoxShowing());
    const auto boxes = h.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Tilegrove");
    for (const auto& name : named)
        EXPECT_NE(boxes[0].text.find(name), std::string::npos) << boxes[0].text;
    EXPECT_EQ(h.app().mainWindow(), nullptr);
    // The program waits for the box to be dismissed, so its end and its exit code can be checked
    // only after this call.
    h.dismissMessageBox();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.exitCode(), exitStartFailed);
}

TEST(StartUp, OpensThePacksSwitchesTheDisplayAndDealsTheSmallBoard)
{
    Harness h;
    // On a failed start the text of the message box goes into the test output.
    ASSERT_TRUE(h.running()) << (h.messageBoxes().empty() ? "" : h.messageBoxes().front().text);
    TForm1& form = h.form();
    EXPECT_EQ(form.installPath, h.installFolder().string());
    EXPECT_EQ(form.faceCount, 26);
    EXPECT_EQ(h.state("imgSet").pictureSource, "Bin/Set1.zip");
    EXPECT_EQ(h.state("imgSet").pictureId, 101);
    EXPECT_EQ(h.state("imgBG").pictureSource, "Bin/BG.zip");
    EXPECT_EQ(h.state("imgBG").pictureId, 101);

    // The display is switched once, to 800 x 600 with depth and refresh as they were.
    const auto screen = HeadlessBackend::screenMode;
    EXPECT_EQ(form.savedDisplayMode, screen);
    EXPECT_EQ(h.backend().displayModeChanges(), (std::vector<ui::DisplayMode>{{800, 600, screen.bitsPerPixel, screen.refreshRate}}));

    // Four face-down cards, two faces twice each, on the 2 x 2 board.
    std::map<int, int> faces;
    for (int k = 1; k <= 4; ++k) {
        const auto cell = h.state("img4_" + std::to_string(k));
        EXPECT_TRUE(cell.visible);
        EXPECT_EQ(cell.pictureSource, "Bin/BG.zip");
        EXPECT_EQ(cell.pictureId, 101);
        ++faces[cell.tag];
        EXPECT_EQ(form.cellSlots[static_cast<std::size_t>(k - 1)], &h.control("img4_" + std::to_string(k)));
    }
    // Two different tags, each counted twice below, make up the four cells: a deal such as 7, 3,
    // 3, 7 passes.
    EXPECT_EQ(faces.size(), 2u);
    for (const auto& [face, count] : faces) {
        EXPECT_GE(face, 1);
        EXPECT_LE(face, 26);
        EXPECT_EQ(count, 2);
    }
    // The backing pack and the current card set, and no more.
    EXPECT_EQ(openPacks().size(), 2u);
}

TEST(StartUp, TheGeneratorIsSeededWithTheCalendarTime)
{
    // Each call starts a new program, so a deal depends on the given seconds and not on earlier
    // deals.
    const auto dealtFaces = [](std::int64_t seconds) {
        Harness h({.calendarSeconds = seconds});
        std::vector<int> tags;
        for (int k = 1; k <= 4; ++k)
            tags.push_back(h.state("img4_" + std::to_string(k)).tag);
        return tags;
    };
    EXPECT_EQ(dealtFaces(1'800'000'000), dealtFaces(1'800'000'000));
    bool anotherDeal = false;
    // Two seeds can deal the same four cards by chance, so up to five other seeds are tried and
    // one different deal is enough.
    for (std::int64_t seconds = 1; seconds <= 5 && !anotherDeal; ++seconds)
        anotherDeal = dealtFaces(1'800'000'000 + seconds) != dealtFaces(1'800'000'000);
    EXPECT_TRUE(anotherDeal);
}

TEST(Boards, MappingTheSmallBoardAfterTheLargeOneTouchesNoLargeCell)
{
    Harness h;
    TForm1& form = h.form();
    // Filling all 36 slots first leaves large cells in slots 4 to 35 once the small board is
    // mapped over the first four.
    form.mapBoardCells(36);
    EXPECT_EQ(form.cellSlots[35], &h.control("img36_36"));
    form.mapBoardCells(4);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(form.cellSlots[static_cast<std::size_t>(k - 1)], &h.control("img4_" + std::to_string(k)));
    // The slots past the board keep what they held.
    EXPECT_EQ(form.cellSlots[4], &h.control("img36_5"));
    // The deal must keep to the four cells of the board. If it ran on into the older slots, large
    // cells would become visible.
    form.dealPairs();
    for (int k = 1; k <= 36; ++k)
        EXPECT_FALSE(h.state("img36_" + std::to_string(k)).visible);
}

TEST(CardPacks, ASetNumberOutOfRangeOpensSetOneAndKeepsTheNumber)
{
    Harness h;
    TForm1& form = h.form();
    // The numbers just outside the range 1 to 18, one on each side.
    for (int number : {0, 19}) {
        // Set 11 with its 52 faces is loaded before each case, so the 26 checked below must come
        // from set 1 being opened anew and cannot be left over.
        form.cardSetIndex = 11;
        form.loadCardSet();
        ASSERT_EQ(form.faceCount, 52);
        form.cardSetIndex = number;
        form.loadCardSet();
        EXPECT_EQ(form.cardSetIndex, number);
        EXPECT_EQ(form.faceCount, 26);
        EXPECT_EQ(h.state("imgSet").pictureSource, "Bin/Set1.zip");
    }
}

TEST(CardPacks, BrowsingEverySetLeavesOnePackOpenBesideTheBackings)
{
    Harness h;
    TForm1& form = h.form();
    // Indexed by set number less one: set 11 has the 52 at index 10.
    const int faceCounts[] = {26, 20, 25, 18, 19, 24, 22, 24, 18, 18, 52, 18, 47, 30, 19, 22, 38, 26};
    for (int set = 1; set <= 18; ++set) {
        form.cardSetIndex = set;
        form.loadCardSet();
        EXPECT_EQ(form.faceCount, faceCounts[set - 1]);
        EXPECT_EQ(h.state("imgSet").pictureSource, "Bin/Set" + std::to_string(set) + ".zip");
        auto packs = openPacks();
        // The order in which open files are listed is not relied on; sorted, "BG.zip" comes before
        // any "Set" name.
        std::sort(packs.begin(), packs.end());
        EXPECT_EQ(packs, (std::vector<std::string>{"BG.zip", "Set" + std::to_string(set) + ".zip"}));
    }
    h.quit();
    // The Harness still exists here, so it is quitting the program that has to close the packs,
    // not the end of the test.
    EXPECT_TRUE(openPacks().empty());
}

TEST(CardPacks, APictureMissingFromASmallerPackFailsNamingThePackAndThePicture)
{
    Harness h;
    const auto file = h.folder() / "Small.zip";
    writePack(file, firstFaces("Set1.zip", 10));
    const CardLibrary library = CardLibrary::open(file, "Bin/Small.zip");
    // The pack holds pictures 101 to 110, so 110 is the last that loads and the range check below
    // just fits.
    EXPECT_EQ(library.loadPicture(110)->id, 110);
    EXPECT_NO_THROW(library.checkPictures(101, 110));
    // loadPicture names the picture asked for, while checkPictures names the first one missing in
    // its range: with 101 to 110 present, that is 111.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { library.loadPicture(120); }, "GIF 120"},
        {[&] { library.checkPictures(101, 126); }, "GIF 111"},
    };
    for (const auto& [load, picture] : cases) {
        try {
            load();
            // Reached only when the load did not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << picture;
        } catch (const Error& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(picture), std::string::npos) << text;
            EXPECT_NE(text.find("Small.zip"), std::string::npos) << text;
        }
    }
}

TEST(CardPacks, ACardWhoseFaceIsMissingIsReportedAndStaysFaceDown)
{
    Harness h;
    ASSERT_TRUE(h.running());
    // Set 1 has 26 faces: face 40 has no picture.
    h.get<ui::Picture>("img4_1").setTag(40);
    // Face n is picture 100 + n, so the tag 40 asks for GIF 140, which the message must name.
    h.click("img4_1");
    ASSERT_EQ(h.messageBoxes().size(), 1u);
    EXPECT_EQ(h.messageBoxes()[0].title, "Tilegrove");
    EXPECT_NE(h.messageBoxes()[0].text.find("GIF 140"), std::string::npos) << h.messageBoxes()[0].text;
    h.dismissMessageBox();
    EXPECT_EQ(h.state("img4_1").pictureSource, "Bin/BG.zip");
    // The failed card does not count as picked, so the turn is as it was before the click.
    EXPECT_EQ(h.form().pickCount, 0);
    // The game runs on: another card turns as usual.
    h.get<ui::Picture>("img4_2").setTag(3);
    h.click("img4_2");
    EXPECT_EQ(h.state("img4_2").pictureSource, "Bin/Set1.zip");
    EXPECT_EQ(h.form().pickCount, 1);
}

// Start-up failures end the program with a message before the display is
// switched and before anything is written to the settings store.
TEST(StartUp, ABrokenInstallationEndsTheProgramWithAMessageNamingWhatFailed)
{
    // leaveOut names packs that are not installed, damage may be empty, and named lists the texts
    // that must all appear in the message.
    struct Case {
        const char* what;
        std::set<std::string> leaveOut;
        std::function<void(const std::filesystem::path& install)> damage;
        std::vector<std::string> named;
    };
    // A set that fails passes to the next one: the start fails only when none opens.
    std::set<std::string> everySet;
    for (int set = 1; set <= 18; ++set)
        everySet.insert("Set" + std::to_string(set) + ".zip");
    const Case cases[] = {
        {"backing pack missing", {"BG.zip"}, {}, {"BG.zip", "101"}},
        {"every card pack missing", everySet, {}, {"Set1.zip", "101"}},
        {"backing pack not a zip",
         {"BG.zip"},
         [](const std::filesystem::path& install) { std::ofstream(install / "Bin" / "BG.zip") << "not a zip at all"; },
         {"BG.zip", "101"}},
        {"every preview entry not a GIF",
         everySet,
         [](const std::filesystem::path& install) {
             for (int set = 1; set <= 18; ++set)
                 writePack(install / "Bin" / ("Set" + std::to_string(set) + ".zip"), {{"GIF/101.gif", "GIF89a garbage"}});
         },
         {"Set1.zip", "101"}},
    };
    // Each case gets a Harness of its own, as a failed start ends the program.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string storeBefore;
        Harness h({.leaveOutPacks = c.leaveOut, .prepare = [&](SettingsStore& store, const std::filesystem::path& install) {
                       // Calling an empty std::function would throw, and two of the cases have no
                       // damage to do.
                       if (c.damage)
                           c.damage(install);
                       // Taken after the damage and before the program starts, so the comparison
                       // below shows whatever the failed start wrote to the store.
                       storeBefore = fileBytes(store.file());
                   }});
        expectFailedStart(h, c.named);
        EXPECT_TRUE(h.backend().displayModeChanges().empty());
        EXPECT_EQ(fileBytes(h.settingsFile()), storeBefore);
    }
}

TEST(StartUp, ADamagedSettingsStoreIsKeptUnderANewNameAndTheGameStartsAfresh)
{
    // The cases of damage: store_recovery_test.cpp.
    const std::string garbage = "this is not a settings store";
    Harness h({.prepare = [&](SettingsStore& store, const std::filesystem::path&) {
        std::ofstream(store.file(), std::ios::binary | std::ios::trunc) << garbage;
    }});
    ASSERT_TRUE(h.running());
    ASSERT_TRUE(h.messageBoxShowing());
    const std::string told = h.messageBoxes().at(0).text;
    EXPECT_NE(told.find(h.settingsFile().string() + ".damaged-"), std::string::npos) << told;
    std::size_t kept = 0;
    // Looks through the folder of the store, since the end of the new name is not known
    // beforehand. There must be exactly one such file, with its bytes unchanged.
    for (const auto& entry : std::filesystem::directory_iterator(h.settingsFile().parent_path()))
        if (entry.path().filename().string().starts_with("settings.db.damaged-")) {
            EXPECT_EQ(fileBytes(entry.path()), garbage);
            ++kept;
        }
    EXPECT_EQ(kept, 1u);
    h.dismissMessageBox();
    EXPECT_TRUE(h.running());
}

TEST(Shutdown, ClosingReleasesThePacksAndGivesTheDisplayBack)
{
    Harness h(withValues({{"Keyboard", 0}}));
    ASSERT_EQ(openPacks().size(), 2u);
    h.sendMessage(ui::MessageKind::Close);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(openPacks().empty());
    // Start-up switched to 800 x 600, so the last change on record must be the one back to the
    // screen's own mode.
    EXPECT_EQ(h.backend().displayModeChanges().back(), HeadlessBackend::screenMode);
}

} // namespace
} // namespace tg::test
