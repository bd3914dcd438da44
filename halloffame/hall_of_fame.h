#pragma once
// The Hall of Fame's tables: for each of nine games and boards, the five
// fewest tries and the five shortest times, each with the initials of the
// child who played it, and the rule by which a finished game enters a list.
#include "game/board.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tg {

namespace ui {
class Label;
}

inline constexpr int hallOfFameEntries = 5;

// An empty moves entry: no game of that many tries or more can enter a list.
inline constexpr std::int32_t emptyMoves = 9999;
// An empty time entry: the time of day 23:59:59.999 as a fraction of a day,
// always stored and compared by its exact bits.
inline constexpr double emptyTime = 86'399'999.0 / 86'400'000.0;
static_assert(std::bit_cast<std::uint64_t>(emptyTime) == 0x3FEFFFFFF9C94579);

// One table: Mov entry k was played by Ini entry k, Tim entry k by Init entry
// k; entry 0 is the best. A table filled by the ranking alone stays ordered.
struct HallOfFameTable {
    std::array<std::int32_t, hallOfFameEntries> Mov{};
    std::array<double, hallOfFameEntries> Tim{};
    std::array<std::string, hallOfFameEntries> Ini{};
    std::array<std::string, hallOfFameEntries> Init{};
};

// The page's labels of one table's entries, in the same shape as the table.
struct HallOfFameLabels {
    std::array<ui::Label*, hallOfFameEntries> Mov{};
    std::array<ui::Label*, hallOfFameEntries> Tim{};
    std::array<ui::Label*, hallOfFameEntries> Ini{};
    std::array<ui::Label*, hallOfFameEntries> Init{};
};

// Which game and board a table belongs to. Its prefix begins the names of its
// stored values and of its labels: "Pairs4Mov0", "lblStep12Init3".
struct HallOfFameTableKind {
    const char* prefix;
    GameKind game;
    int boardSize;
    const char* tab; // the page's tab that shows it
};

inline constexpr std::size_t hallOfFameTableCount = 9;

// The nine tables in the order they are loaded, saved and shown.
std::span<const HallOfFameTableKind, hallOfFameTableCount> hallOfFameTables();

// The stored value and the page's label of entry k of a list ("Mov", "Tim", "Ini", "Init").
inline std::string hallOfFameValueName(const HallOfFameTableKind& table, const char* list, int k)
{
    return std::string(table.prefix) + list + std::to_string(k);
}
inline std::string hallOfFameLabelName(const HallOfFameTableKind& table, const char* list, int k)
{
    return "lbl" + hallOfFameValueName(table, list, k);
}
// The table of a game on a board; Match 4 has one for 36 cells only.
std::optional<std::size_t> hallOfFameTableFor(GameKind game, int boardSize);

// Places a result into a list of five, lower being better, with its initials:
// after every entry not greater than it, ahead of every greater one, the
// rest moving down one place and the fifth dropping out. Slots are tried from
// the last upwards, and the result goes into the first that takes it, so it
// enters at most once even where a list edited by hand is out of order.
// Returns the slot; a result lower than the fifth entry always finds one, any
// other enters nowhere.
template <class Value>
std::optional<int> insertResult(std::array<Value, hallOfFameEntries>& list,
                                std::array<std::string, hallOfFameEntries>& initials, Value result,
                                const std::string& resultInitials)
{
    if (!(result < list.back()))
        return std::nullopt;
    for (int slot = hallOfFameEntries - 1; slot >= 0; --slot) {
        const auto k = static_cast<std::size_t>(slot);
        if (!(result < list[k]) || (slot > 0 && result < list[k - 1]))
            continue;
        for (std::size_t i = hallOfFameEntries - 1; i > k; --i) {
            list[i] = list[i - 1];
            initials[i] = initials[i - 1];
        }
        list[k] = result;
        initials[k] = resultInitials;
        return slot;
    }
    return std::nullopt;
}

} // namespace tg
