// Card sets that always play: a set is taken only when every face of it
// decodes, a broken one is reported once and passed over, and every board
// dealt from the set in use can be finished.
#include "app/main_window.h"
#include "tests/crafted_packs.h"
#include "tests/harness.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace tg::test {
namespace {

constexpr int faceCounts[] = {26, 20, 25, 18, 19, 24, 22, 24, 18, 18, 52, 18, 47, 30, 19, 22, 38, 26};

std::string packOf(int set)
{
    return "Set" + std::to_string(set) + ".zip";
}

// A broken card set: its pack missing (face 0), or one face cut to half its
// length, or beyond what a card may take: 64 frames on a 1024 x 1024 screen
// (256 MiB decoded), or the card followed by zeros to 2 MiB.
enum class Harm { Truncated, ManyFrames, Oversized };

struct Damage {
    int set;
    int face;
    Harm harm = Harm::Truncated;
    // The picture the message names: the preview when the pack cannot be opened.
    int pictureId() const { return face == 0 ? 101 : 100 + face; }
    void apply(const std::filesystem::path& install) const;
};

void Damage::apply(const std::filesystem::path& install) const
{
    const auto file = install / "Bin" / packOf(set);
    std::filesystem::remove(file);
    if (face == 0)
        return;
    std::filesystem::copy_file(builtCardPacks() / packOf(set), file);
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), 0, &error);
    ASSERT_NE(archive, nullptr) << file;
    const std::string entry = "GIF/" + std::to_string(pictureId()) + ".gif";
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(archive, entry.c_str(), 0, &stat), 0) << entry;
    std::string bytes(stat.size, '\0');
    zip_file_t* stream = zip_fopen_index(archive, stat.index, 0);
    ASSERT_EQ(zip_fread(stream, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()));
    zip_fclose(stream);
    const std::string harmed = harm == Harm::Truncated    ? bytes.substr(0, bytes.size() / 2)
                               : harm == Harm::ManyFrames ? manyFramesGif(1024, 64)
                                                          : paddedWithZeros(bytes, 2 * 1024 * 1024);
    void* copy = std::malloc(harmed.size());
    std::memcpy(copy, harmed.data(), harmed.size());
    ASSERT_EQ(zip_file_replace(archive, stat.index, zip_source_buffer(archive, copy, harmed.size(), 1), 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

// The card set chosen in an earlier run, as the store keeps it.
void storeSet(SettingsStore& store, int set)
{
    RegistryKey key(store, settingsKey);
    key.writeInteger("Set", set);
    key.close();
}

std::string describe(const Damage& damage)
{
    const char* harms[] = {" truncated", " of 64 frames of 1024 x 1024", " padded to 2 MiB"};
    return packOf(damage.set) +
           (damage.face == 0 ? " missing" : " face " + std::to_string(damage.pictureId()) + harms[static_cast<int>(damage.harm)]);
}

// The message of a broken set names its pack and the picture that failed.
void expectNamed(const RecordedMessageBox& box, const Damage& damage)
{
    EXPECT_EQ(box.title, "Tilegrove");
    EXPECT_NE(box.text.find("Bin/" + packOf(damage.set)), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("GIF " + std::to_string(damage.pictureId())), std::string::npos) << box.text;
}

// Card packs this process holds open, by file name, sorted; not the voice
// pack of the spoken names, which stays open from the first name said.
std::vector<std::string> openPacks()
{
    std::vector<std::string> packs;
    for (const auto& target : openFiles())
        if (target.extension() == ".zip" && target.filename() != "Voice.zip")
            packs.push_back(target.filename().string());
    std::sort(packs.begin(), packs.end());
    return packs;
}

// The set in use: its number, face count, preview and the one card pack open beside the backings.
void expectSetInUse(Harness& h, int set)
{
    TForm1& form = h.form();
    EXPECT_EQ(form.cardSetIndex, set);
    EXPECT_EQ(form.faceCount, faceCounts[set - 1]);
    EXPECT_EQ(h.state("imgSet").pictureSource, "Bin/" + packOf(set));
    EXPECT_EQ(h.state("imgSet").pictureId, 101);
    EXPECT_EQ(openPacks(), (std::vector<std::string>{"BG.zip", packOf(set)}));
}

std::string cell(int cells, int k)
{
    return "img" + std::to_string(cells) + "_" + std::to_string(k);
}

// The longest ending: the next board is dealt once it has gone.
constexpr std::uint64_t longestEndingMs = 11'000;

// Turns every set of equal faces of the board in play, found by the cells'
// tags, and expects each card to show its face and the last set to complete
// the board, which deals the next one after its ending.
void finishDealtBoard(Harness& h, int cells, int copies)
{
    // Unranked, so that no initials are asked for before the next board.
    h.get<ui::RadioButton>("TForm2.rbHSOff").setChecked(true, ui::Notify::No);
    // The preview shows the pack of the set in use.
    const std::string pack = h.state("imgSet").pictureSource;
    std::map<int, std::vector<int>> cellsByFace;
    for (int k = 1; k <= cells; ++k)
        cellsByFace[h.state(cell(cells, k)).tag].push_back(k);
    ASSERT_EQ(static_cast<int>(cellsByFace.size()), cells / copies);
    const std::size_t boxesBefore = h.messageBoxes().size();
    int judged = 0;
    for (const auto& [face, ks] : cellsByFace) {
        ASSERT_EQ(static_cast<int>(ks.size()), copies) << "face " << face;
        for (int k : ks) {
            h.click(cell(cells, k));
            const auto shown = h.state(cell(cells, k));
            EXPECT_EQ(shown.pictureSource, pack) << cell(cells, k);
            EXPECT_EQ(shown.pictureId, 100 + face) << cell(cells, k);
        }
        h.advance(1000);
        if (++judged < cells / copies) {
            EXPECT_EQ(h.state("lblTries").caption, std::to_string(judged));
            for (int k : ks)
                EXPECT_FALSE(h.state(cell(cells, k)).visible) << cell(cells, k);
        }
    }
    h.advance(longestEndingMs);
    EXPECT_EQ(h.state("lblTries").caption, "0");
    for (int k = 1; k <= cells; ++k)
        EXPECT_EQ(h.state(cell(cells, k)).pictureSource, "Bin/BG.zip") << cell(cells, k);
    EXPECT_EQ(h.messageBoxes().size(), boxesBefore);
}

// The largest board in Pairs, then Match 4, each dealt and finished.
void finishLargestBoards(Harness& h)
{
    h.click("rbSix");
    for (int deal = 0; deal < 2; ++deal)
        finishDealtBoard(h, 36, 2);
    h.click("imgGameOptions");
    h.click("rbMatch4");
    h.click("imgDone");
    finishDealtBoard(h, 36, 4);
}

TEST(CardSets, BrowsingPassesOverABrokenSetReportingItOnce)
{
    struct Case {
        Damage damage;
        const char* arrow;
        const char* back;
        int landing;
    };
    const Case cases[] = {
        {{2, 0}, "imgSetUp", "imgSetDown", 3},
        {{2, 10}, "imgSetUp", "imgSetDown", 3},
        {{2, 20}, "imgSetUp", "imgSetDown", 3},
        {{18, 0}, "imgSetDown", "imgSetUp", 17},
        {{18, 1}, "imgSetDown", "imgSetUp", 17},
        {{18, 26}, "imgSetDown", "imgSetUp", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.damage) + ", " + c.arrow);
        Harness h({.prepare = [&](SettingsStore&, const std::filesystem::path& install) { c.damage.apply(install); }});
        ASSERT_TRUE(h.running());
        h.click("imgGameOptions");
        h.click(c.arrow);
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        expectNamed(h.messageBoxes()[0], c.damage);
        // While the message shows, the set in use is still the one before.
        ASSERT_TRUE(h.messageBoxShowing());
        expectSetInUse(h, 1);
        h.dismissMessageBox();
        expectSetInUse(h, c.landing);

        // Later browsing passes over the broken set without a word, both ways.
        h.click(c.back);
        expectSetInUse(h, 1);
        h.click(c.arrow);
        expectSetInUse(h, c.landing);
        EXPECT_EQ(h.messageBoxes().size(), 1u);
        EXPECT_FALSE(h.messageBoxShowing());

        h.click("imgDone");
        finishLargestBoards(h);
        EXPECT_TRUE(h.running());
    }
}

TEST(CardSets, WhenNoOtherSetOpensTheSetInUseStays)
{
    std::set<std::string> others;
    for (int set = 2; set <= 18; ++set)
        others.insert(packOf(set));
    Harness h({.leaveOutPacks = others});
    h.click("imgGameOptions");
    h.click("imgSetUp");
    // Each of the other sets is reported in the order browsing meets it.
    for (int set = 2; set <= 18; ++set) {
        ASSERT_EQ(h.messageBoxes().size(), static_cast<std::size_t>(set - 1));
        expectNamed(h.messageBoxes().back(), {set, 0});
        h.dismissMessageBox();
    }
    expectSetInUse(h, 1);
    h.click("imgSetDown");
    h.click("imgSetUp");
    EXPECT_EQ(h.messageBoxes().size(), 17u);
    expectSetInUse(h, 1);
    h.click("imgDone");
    finishDealtBoard(h, 4, 2);
}

TEST(CardSets, AStoredSetThatFailsFallsBackToSetOneAndTheRunGoesOn)
{
    const Damage cases[] = {{2, 0}, {5, 10}, {11, 52}};
    for (const Damage& damage : cases) {
        SCOPED_TRACE(describe(damage));
        Harness h({.prepare = [&](SettingsStore& store, const std::filesystem::path& install) {
            storeSet(store, damage.set);
            damage.apply(install);
        }});
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        expectNamed(h.messageBoxes()[0], damage);
        h.dismissMessageBox();
        ASSERT_TRUE(h.running());
        expectSetInUse(h, 1);
        EXPECT_FALSE(h.backend().displayModeChanges().empty());
        finishLargestBoards(h);

        // Browsing from the set before the broken one passes over it silently.
        TForm1& form = h.form();
        h.click("imgGameOptions");
        for (int step = 1; step < damage.set - 1; ++step)
            h.click("imgSetUp");
        ASSERT_EQ(form.cardSetIndex, damage.set - 1);
        h.click("imgSetUp");
        expectSetInUse(h, damage.set + 1);
        EXPECT_EQ(h.messageBoxes().size(), 1u);
    }
}

// When set 1 fails too, the first set after it that opens is taken, as
// browsing does. A face is checked once the first frame shows: one that
// fails is reported then, and the board dealt again from the set taken.
TEST(CardSets, WhenSetOneFailsTooTheFirstSetThatOpensIsTaken)
{
    struct Case {
        int storedSet; // 0: none stored
        std::vector<Damage> damages;
        std::vector<Damage> reported;
        int landing;
    };
    const Case cases[] = {
        {0, {{1, 0}}, {{1, 0}}, 2},
        {0, {{1, 10}}, {{1, 10}}, 2},
        {0, {{1, 26}}, {{1, 26}}, 2},
        {0, {{1, 1, Harm::ManyFrames}}, {{1, 1, Harm::ManyFrames}}, 2},
        {2, {{2, 0}, {1, 10}}, {{2, 0}, {1, 10}}, 3},
        {19, {{1, 0}}, {{1, 0}}, 2},
        {0, {{1, 0}, {2, 0}, {3, 5}}, {{1, 0}, {2, 0}, {3, 5}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.storedSet) + ", " + describe(c.damages.back()));
        Harness h({.prepare = [&](SettingsStore& store, const std::filesystem::path& install) {
            if (c.storedSet != 0)
                storeSet(store, c.storedSet);
            for (const Damage& damage : c.damages)
                damage.apply(install);
        }});
        for (std::size_t i = 0; i < c.reported.size(); ++i) {
            ASSERT_EQ(h.messageBoxes().size(), i + 1);
            expectNamed(h.messageBoxes()[i], c.reported[i]);
            h.dismissMessageBox();
        }
        ASSERT_TRUE(h.running());
        EXPECT_EQ(h.messageBoxes().size(), c.reported.size());
        EXPECT_FALSE(h.backend().displayModeChanges().empty());
        expectSetInUse(h, c.landing);
        finishDealtBoard(h, 4, 2);
    }
}

// A session's end while the message of a damaged face shows ends the program
// there: the packs are closed, so no other set is opened and nothing dealt.
TEST(CardSets, ASessionsEndWhileADamagedFaceIsReportedEndsWithoutAnotherMessage)
{
    const Damage damage{1, 10};
    Harness h({.prepare = [&](SettingsStore&, const std::filesystem::path& install) { damage.apply(install); }});
    ASSERT_TRUE(h.messageBoxShowing());
    expectNamed(h.messageBoxes()[0], damage);
    h.quit();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.exitCode(), 0);
    EXPECT_EQ(h.messageBoxes().size(), 1u) << h.messageBoxes().back().text;
}

// Only when no set opens at all does the start fail: one message, naming the
// first set tried, before the display is switched.
TEST(CardSets, TheStartFailsOnlyWhenNoSetOpens)
{
    std::set<std::string> allSets;
    for (int set = 1; set <= 18; ++set)
        allSets.insert(packOf(set));
    for (int stored : {0, 5}) {
        SCOPED_TRACE(stored);
        HarnessOptions options{.leaveOutPacks = allSets};
        if (stored != 0)
            options.prepare = [&](SettingsStore& store, const std::filesystem::path&) { storeSet(store, stored); };
        Harness h(options);
        ASSERT_TRUE(h.messageBoxShowing());
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        const std::string text = h.messageBoxes()[0].text;
        EXPECT_EQ(text.find("No card set could be opened"), 0u) << text;
        expectNamed(h.messageBoxes()[0], {stored == 0 ? 1 : stored, 0});
        h.dismissMessageBox();
        EXPECT_FALSE(h.running());
        EXPECT_EQ(h.exitCode(), 1);
        EXPECT_TRUE(h.backend().displayModeChanges().empty());
    }
}

// A set whose pictures break the budget is passed over as a damaged one is:
// the pack of 25 faces of 64 frames on a 1024 x 1024 screen (4 KB that would
// decode to 256 MiB a face), a face followed by zeros to 2 MiB.
TEST(CardSets, ASetBeyondTheBudgetIsPassedOverAsADamagedOneIs)
{
    const auto hostileSet3 = [](const std::filesystem::path& install) {
        std::vector<PackEntry> faces;
        for (int id = 101; id <= 125; ++id)
            faces.push_back({pictureEntry(id), manyFramesGif(1024, 64)});
        std::filesystem::remove(install / "Bin" / packOf(3));
        ASSERT_TRUE(writeCraftedPack(install / "Bin" / packOf(3), faces));
    };
    {
        SCOPED_TRACE("browsing");
        Harness h({.prepare = [&](SettingsStore& store, const std::filesystem::path& install) {
            storeSet(store, 2);
            hostileSet3(install);
        }});
        ASSERT_TRUE(h.running());
        EXPECT_TRUE(h.messageBoxes().empty());
        h.click("imgGameOptions");
        h.click("imgSetUp");
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        expectNamed(h.messageBoxes()[0], {3, 1});
        EXPECT_NE(h.messageBoxes()[0].text.find("is too large"), std::string::npos) << h.messageBoxes()[0].text;
        h.dismissMessageBox();
        expectSetInUse(h, 4);
    }
    {
        SCOPED_TRACE("stored");
        Harness h({.prepare = [&](SettingsStore& store, const std::filesystem::path& install) {
            storeSet(store, 3);
            hostileSet3(install);
        }});
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        expectNamed(h.messageBoxes()[0], {3, 1});
        h.dismissMessageBox();
        expectSetInUse(h, 1);
    }
    {
        const Damage oversized{2, 10, Harm::Oversized};
        SCOPED_TRACE(describe(oversized));
        Harness h({.prepare = [&](SettingsStore&, const std::filesystem::path& install) { oversized.apply(install); }});
        h.click("imgGameOptions");
        h.click("imgSetUp");
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        expectNamed(h.messageBoxes()[0], oversized);
        EXPECT_NE(h.messageBoxes()[0].text.find("is too large"), std::string::npos) << h.messageBoxes()[0].text;
        h.dismissMessageBox();
        expectSetInUse(h, 3);
    }
}

TEST(CardSets, AStoredSetOutOfRangeOpensSetOneAndKeepsTheNumber)
{
    for (int stored : {0, 19}) {
        SCOPED_TRACE(stored);
        Harness h({.prepare = [&](SettingsStore& store, const std::filesystem::path&) {
            storeSet(store, stored);
        }});
        ASSERT_TRUE(h.running());
        EXPECT_TRUE(h.messageBoxes().empty());
        EXPECT_EQ(h.form().cardSetIndex, stored);
        EXPECT_EQ(h.form().faceCount, 26);
        EXPECT_EQ(h.state("imgSet").pictureSource, "Bin/Set1.zip");
        finishDealtBoard(h, 4, 2);
    }
}

} // namespace
} // namespace tg::test
