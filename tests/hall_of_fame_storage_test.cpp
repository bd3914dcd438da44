// The Hall of Fame's storage: 180 values below the settings key, loaded at
// start-up with an existence test each, shown in the page's labels, and all
// written at shutdown; a value of another type ends the start naming it.
#include "app/program.h"
#include "tests/hall_of_fame_play.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <set>

namespace tg::test {
namespace {

// Checks that the Hall of Fame passes from the store to the page's labels and back without loss. A
// prepare step writes values under the HS key, the Harness starts the program on them, and the
// test reads the labels, the tables in memory or, after a quit, the key itself. Saved values can
// be read just after the quit, because loading writes nothing. Where a start has to fail, the
// bytes of the settings file before and after are compared.
std::string fileBytes(const std::filesystem::path& file)
{
    // Binary mode keeps line ends untranslated, which a byte for byte comparison needs.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Labels of the tries and times that show, by name.
std::set<std::string> visibleResults(Harness& h)
{
    // Initials are left out because an empty one is a blank caption, not a hidden label. Comparing
    // the whole set catches a label that shows by mistake as well as one that is missing.
    std::set<std::string> shown;
    for (const std::string& prefix : prefixes)
        for (const char* list : {"Mov", "Tim"})
            for (int k = 0; k < 5; ++k)
                if (h.state(label(prefix, list, k)).visible)
                    shown.insert(label(prefix, list, k));
    return shown;
}

TEST(HallOfFameStorage, AFirstStartShowsEmptyTablesAndTheFirstShutdownWritesAll180Values)
{
    Harness h;
    EXPECT_TRUE(visibleResults(h).empty()) << "all 90 tries and times are hidden";
    {
        RegistryKey settings(h.store(), settingsKey, false);
        EXPECT_FALSE(settings.subkeyExists("HS")) << "loading writes nothing";
        settings.close();
    }
    for (const std::string& prefix : prefixes)
        for (const char* list : {"Ini", "Init"})
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(h.state(label(prefix, list, k)).caption, "") << label(prefix, list, k);
    h.quit();
    ASSERT_FALSE(h.running());

    RegistryKey hs(h.store(), hallOfFameKeyPath, false);
    std::set<std::string> expected;
    int emptyTimes = 0;
    for (const std::string& prefix : prefixes) {
        for (int k = 0; k < 5; ++k) {
            const std::string n = std::to_string(k);
            SCOPED_TRACE(prefix + n);
            for (const std::string& list : lists)
                expected.insert(prefix + list + n);
            EXPECT_EQ(hs.valueType(prefix + "Mov" + n), ValueType::DWord);
            EXPECT_EQ(hs.readInteger(prefix + "Mov" + n), 9999);
            EXPECT_EQ(hs.valueType(prefix + "Tim" + n), ValueType::Binary);
            // Adds 1 for a match and 0 otherwise, so 9 tables of 5 entries must reach 45.
            emptyTimes += hs.readBinary(prefix + "Tim" + n) == emptyTimeBytes;
            for (const char* list : {"Ini", "Init"}) {
                EXPECT_EQ(hs.valueType(prefix + list + n), ValueType::String);
                EXPECT_EQ(hs.readString(prefix + list + n), "");
            }
        }
    }
    EXPECT_EQ(emptyTimes, 45);
    const std::vector<std::string> names = hs.valueNames();
    // The set below would swallow a repeated name, so the count is taken from the list.
    EXPECT_EQ(names.size(), 180u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_TRUE(hs.subkeyNames().empty());
}

TEST(HallOfFameStorage, StoredValuesLoadAsStoredAndEmptyOnesHideTheirLabels)
{
    struct Case {
        const char* what;
        std::function<void(RegistryKey& hs)> store;
        std::set<std::string> visible;
        std::map<std::string, std::string> captions;
    };
    auto differing = [](std::size_t byte) {
        std::vector<std::uint8_t> bytes = emptyTimeBytes;
        bytes[byte] ^= 0x01;
        return bytes;
    };
    // The first case expects the caption 9999 on a label that is hidden: empty tries disappear by
    // visibility, and their text stays.
    std::vector<Case> cases = {
        {"only one value, in the middle of its list",
         [](RegistryKey& hs) { hs.writeInteger("Pairs4Mov2", 15); },
         {"lblPairs4Mov2"},
         {{"lblPairs4Mov2", "15"}, {"lblPairs4Mov0", "9999"}}},
        {"tries of 9999 are no entry", [](RegistryKey& hs) { hs.writeInteger("Step16Mov0", 9999); }, {}, {}},
        {"the empty time's exact bytes are no entry",
         [](RegistryKey& hs) { hs.writeBinary("Step12Tim1", emptyTimeBytes); },
         {},
         {}},
        {"a full table in order",
         [](RegistryKey& hs) {
             // 3723 seconds are 3600 + 2 * 60 + 3, shown as 1:02:03, and 86399 is the last second
             // of a day, 23:59:59.
             storeTable(hs, {"Pairs36", {10, 12, 14, 16, 1000}, {60, 95, 3723, 36000, 86399}, {"A", "BB", "CCC", "DDDD", ""},
                             {"E", "FF", "GGG", "HHHH", "I"}});
         },
         {"lblPairs36Mov0", "lblPairs36Mov1", "lblPairs36Mov2", "lblPairs36Mov3", "lblPairs36Mov4", "lblPairs36Tim0",
          "lblPairs36Tim1", "lblPairs36Tim2", "lblPairs36Tim3", "lblPairs36Tim4"},
         {{"lblPairs36Mov0", "10"},
          {"lblPairs36Mov4", "1000"},
          {"lblPairs36Tim0", "0:01:00"},
          {"lblPairs36Tim1", "0:01:35"},
          {"lblPairs36Tim2", "1:02:03"},
          {"lblPairs36Tim3", "10:00:00"},
          {"lblPairs36Tim4", "23:59:59"},
          {"lblPairs36Ini3", "DDDD"},
          {"lblPairs36Ini4", ""},
          {"lblPairs36Init4", "I"}}},
        {"initials of expanding text, with a zero inside, and longer than three letters",
         [](RegistryKey& hs) {
             hs.writeString("Match36Ini0", "XY", ValueType::ExpandString);
             // The length of 5 keeps the zero and the letters after it in the stored text; without
             // it the string would already end at AB. The label shows what stands before the zero.
             hs.writeString("Match36Init0", std::string("AB\0CD", 5));
             hs.writeString("Match36Ini1", "ABCDEFGHIJ");
         },
         {},
         {{"lblMatch36Ini0", "XY"}, {"lblMatch36Init0", "AB"}, {"lblMatch36Ini1", "ABCDEFGHIJ"}}},
    };
    // One case for each of the 8 bytes shows that the whole value counts. A load that took nearly
    // equal times for empty would hide some of these labels.
    for (std::size_t byte = 0; byte < 8; ++byte)
        cases.push_back({"an empty time but for one bit",
                         [bytes = differing(byte)](RegistryKey& hs) { hs.writeBinary("Step4Tim3", bytes); },
                         {"lblStep4Tim3"},
                         {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(storing({}, c.store));
        ASSERT_TRUE(h.running());
        EXPECT_EQ(visibleResults(h), c.visible);
        for (const auto& [name, caption] : c.captions)
            EXPECT_EQ(h.state(name).caption, caption) << name;
        for (const std::string& name : c.visible)
            if (name.find("Tim") != std::string::npos) {
                // The one-bit cases give no caption, so their shape is checked: one or two digits
                // for the hours, two each for minutes and seconds.
                EXPECT_TRUE(std::regex_match(h.state(name).caption, std::regex(R"(\d{1,2}:\d\d:\d\d)")))
                    << name << " shows " << h.state(name).caption;
            }
    }
}

// A stored time may be any double: it shows the time of day of its fraction,
// as the clock shows game times, and a value that is no number shows none.
TEST(HallOfFameStorage, AnyStoredTimeShowsAsATimeOfDay)
{
    // The sign and whole days are dropped: -95 seconds show like 95, and 3 days and 3723 seconds
    // show as 1:02:03. A double as large as 1e300 has no fraction, which leaves 0:00:00.
    const std::pair<double, const char*> cases[] = {
        {gameSeconds(95), "0:01:35"},
        {-gameSeconds(95), "0:01:35"},
        {3 + gameSeconds(3723), "1:02:03"},
        {1e300, "0:00:00"},
        {-1e300, "0:00:00"},
        {std::bit_cast<double>(std::uint64_t{0x3FEFFFFFF9C94578}), "23:59:59"},
        {std::numeric_limits<double>::quiet_NaN(), "-:--:--"},
        {std::numeric_limits<double>::infinity(), "-:--:--"},
        {-std::numeric_limits<double>::infinity(), "-:--:--"},
    };
    for (const auto& [time, text] : cases)
        EXPECT_EQ(formatGameTime(time), text) << time;
}

TEST(HallOfFameStorage, ListsLoadInTheirStoredOrder)
{
    Harness h(storing({}, [](RegistryKey& hs) {
        hs.writeInteger("Pairs4Mov2", 15);
        // Tries and times are both out of order, and one time is missing in the middle, so a load
        // that sorted or closed gaps would fail.
        storeTable(hs, {"Step36", {30, 10, 20, 40, 50}, {9, 3, -1, 5, 1}});
    }));
    const auto& tables = h.form().hallOfFame;
    // The index follows the order of prefixes: 0 is Pairs4 and 7 is Step36.
    EXPECT_EQ(tables[0].Mov, (std::array<std::int32_t, 5>{9999, 9999, 15, 9999, 9999}));
    EXPECT_EQ(tables[7].Mov, (std::array<std::int32_t, 5>{30, 10, 20, 40, 50}));
    EXPECT_EQ(tables[7].Tim, (std::array<double, 5>{gameSeconds(9), gameSeconds(3), emptyTime, gameSeconds(5), gameSeconds(1)}));
    EXPECT_EQ(h.state("lblStep36Tim4").caption, "0:00:01");
    EXPECT_FALSE(h.state("lblStep36Tim2").visible);
}

TEST(HallOfFameStorage, AValueOfAnotherTypeEndsTheStartNamingItAndNothingIsSaved)
{
    struct Case {
        const char* name;
        std::function<void(RegistryKey& hs)> store;
    };
    // A time can be wrong by its type or by its length, here 7 and 9 bytes instead of 8. Tries
    // stored as the text "12" are refused, not converted.
    const Case cases[] = {
        {"Step4Tim0", [](RegistryKey& hs) { hs.writeInteger("Step4Tim0", 5); }},
        {"Match36Tim4", [](RegistryKey& hs) { hs.writeBinary("Match36Tim4", std::vector<std::uint8_t>(7, 0)); }},
        {"Pairs16Tim2", [](RegistryKey& hs) { hs.writeBinary("Pairs16Tim2", std::vector<std::uint8_t>(9, 0)); }},
        {"Pairs4Mov1", [](RegistryKey& hs) { hs.writeString("Pairs4Mov1", "12"); }},
        {"Step36Ini2", [](RegistryKey& hs) { hs.writeInteger("Step36Ini2", 3); }},
        {"Pairs12Init0", [](RegistryKey& hs) { hs.writeBinary("Pairs12Init0", std::vector<std::uint8_t>{65, 66}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before;
        HarnessOptions options = storing({}, c.store);
        // The function made by storing() is copied into the lambda before options.prepare is
        // replaced, so it still runs first. The bytes are then taken with the bad value in place
        // and the program not yet started.
        options.prepare = [prepare = options.prepare, &before](SettingsStore& store, const std::filesystem::path& install) {
            prepare(store, install);
            before = fileBytes(store.file());
        };
        Harness h(options);
        ASSERT_TRUE(h.messageBoxShowing());
        const std::string text = h.messageBoxes().back().text;
        // The quotes in the search keep a longer name that merely contains this one from passing.
        EXPECT_NE(text.find("\"" + std::string(c.name) + "\""), std::string::npos) << text;
        h.dismissMessageBox();
        EXPECT_EQ(h.exitCode(), exitStartFailed);
        EXPECT_EQ(fileBytes(h.settingsFile()), before) << "nothing was saved";
    }
}

// A result stored, the program closed and started again: every value comes
// back as it was, and the empty ones too.
TEST(HallOfFameStorage, TablesSurviveARestartUnchanged)
{
    // The entry with 30 tries has no time and four-letter initials, and 9 tries occur twice, so
    // dropping half-filled entries, cutting initials or merging equal ones would show.
    const StoredTable stored{"Step12", {4, 9, 9, 30, 9999}, {20, 21, 22, -1, -1}, {"AB", "C", "", "XYZW", ""}, {"Q", "", "RS", "", ""}};
    Harness first(storingTables({stored}));
    const auto loaded = first.form().hallOfFame;
    first.quit();
    Harness second({.prepare = [&](SettingsStore& store, const std::filesystem::path&) {
        copyFileOver(first.settingsFile(), store.file());
    }});
    ASSERT_TRUE(second.running());
    for (std::size_t t = 0; t < 9; ++t) {
        SCOPED_TRACE(prefixes[t]);
        EXPECT_EQ(second.form().hallOfFame[t].Mov, loaded[t].Mov);
        // The bits are compared because == takes 0.0 and -0.0 as equal and would let such a change
        // pass.
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(second.form().hallOfFame[t].Tim[k]), std::bit_cast<std::uint64_t>(loaded[t].Tim[k]));
        EXPECT_EQ(second.form().hallOfFame[t].Ini, loaded[t].Ini);
        EXPECT_EQ(second.form().hallOfFame[t].Init, loaded[t].Init);
    }
    // Two loads that had both lost the table would still agree with each other, so these checks
    // tie the result to the stored values. Index 5 is Step12.
    EXPECT_EQ(second.form().hallOfFame[5].Ini[3], "XYZW");
    EXPECT_EQ(second.state("lblStep12Tim2").caption, "0:00:22");
}

} // namespace
} // namespace tg::test
