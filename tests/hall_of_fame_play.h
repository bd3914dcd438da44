#pragma once
// Hall of Fame tests: tables written into the store before a start, small
// boards finished in a chosen number of tries and seconds, and the entry
// labels of the page by table, list and entry.
#include "app/main_window.h"
#include "tests/board_play.h"

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tg::test {

inline const std::string hallOfFameKeyPath = std::string(settingsKey) + "\\HS";

// The prefixes in the order the rules list the tables.
inline const std::array<std::string, 9> prefixes{"Pairs4", "Pairs12", "Pairs16", "Pairs36", "Step4",
                                                 "Step12", "Step16",  "Step36",  "Match36"};
inline const std::array<std::string, 4> lists{"Mov", "Tim", "Ini", "Init"};

// The 8 bytes an empty time is stored as.
inline const std::vector<std::uint8_t> emptyTimeBytes{0x79, 0x45, 0xC9, 0xF9, 0xFF, 0xFF, 0xEF, 0x3F};

// A game time of whole seconds, as the clock records it: a fraction of a day.
inline double gameSeconds(int seconds)
{
    return static_cast<double>(seconds) * 1000.0 / 86'400'000.0;
}

// A double as the store keeps it: its 8 bytes, least significant first.
inline std::vector<std::uint8_t> bytesOf(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return bytes;
}

inline std::string label(const std::string& prefix, const std::string& list, int k)
{
    return "lbl" + prefix + list + std::to_string(k);
}

// One table as stored: tries (9999 empty), seconds (-1 empty) and initials.
struct StoredTable {
    std::string prefix;
    std::array<int, 5> moves{9999, 9999, 9999, 9999, 9999};
    std::array<int, 5> seconds{-1, -1, -1, -1, -1};
    std::array<std::string, 5> ini{};
    std::array<std::string, 5> init{};
};

inline void storeTable(RegistryKey& hs, const StoredTable& table)
{
    for (int k = 0; k < 5; ++k) {
        const auto e = static_cast<std::size_t>(k);
        const std::string n = std::to_string(k);
        hs.writeInteger(table.prefix + "Mov" + n, table.moves[e]);
        hs.writeBinary(table.prefix + "Tim" + n, table.seconds[e] < 0 ? emptyTimeBytes : bytesOf(gameSeconds(table.seconds[e])));
        hs.writeString(table.prefix + "Ini" + n, table.ini[e]);
        hs.writeString(table.prefix + "Init" + n, table.init[e]);
    }
}

// A start on a store holding these numbers in the settings key and these
// values in the Hall of Fame's key. Endings are off unless "Ani" says otherwise.
inline HarnessOptions storing(std::map<std::string, int> settings, std::function<void(RegistryKey& hs)> hallOfFame = {})
{
    settings.try_emplace("Ani", 0);
    return {.prepare = [settings, hallOfFame](SettingsStore& store, const std::filesystem::path&) {
        RegistryKey key(store, settingsKey);
        for (const auto& [name, value] : settings)
            key.writeInteger(name, value);
        if (hallOfFame) {
            RegistryKey hs(key, "HS");
            hallOfFame(hs);
            hs.close();
        }
        key.close();
    }};
}

inline HarnessOptions storingTables(std::vector<StoredTable> tables, std::map<std::string, int> settings = {})
{
    return storing(std::move(settings), [tables](RegistryKey& hs) {
        for (const StoredTable& table : tables)
            storeTable(hs, table);
    });
}

// Finishes the 2 x 2 board of Pairs or Steps in `tries` tries, all but the
// last two of them misses, with the clock at `seconds` when the last pair goes.
// Returns once the last judgement has run.
inline void finishSmallBoard(Harness& h, int tries, int seconds)
{
    if (tries < 2 || seconds < tries)
        throw Error("A 2 x 2 board takes at least 2 tries and a second for each");
    // Cells 1 and 3 are one pair, 2 and 4 the other.
    for (int k = 1; k <= 4; ++k)
        h.get<ui::Picture>(cellName(4, k)).setTag(k % 2 + 1);
    h.click(cellName(4, 1));
    // Half a second off the clock's ticks, so no judgement falls on a tick.
    h.advance(static_cast<std::uint64_t>(seconds - tries) * 1000 + 500);
    for (int miss = 0; miss < tries - 2; ++miss) {
        h.click(cellName(4, 2));
        h.advance(1000);
        h.click(cellName(4, 1));
    }
    h.click(cellName(4, 3));
    h.advance(1000);
    h.click(cellName(4, 2));
    h.click(cellName(4, 4));
    h.advance(1000);
}

inline bool initialsWindowShowing(Harness& h)
{
    return h.window("TForm5").visible() && h.app().activeWindow() == &h.window("TForm5");
}

// Clicks the letters ("" for none) and All Done in the initials window.
inline void signWith(Harness& h, const std::string& letters)
{
    for (char letter : letters)
        h.click("TForm5.Label" + std::to_string(letter - 'A' + 1));
    h.click("TForm5.imgDone");
}

} // namespace tg::test
