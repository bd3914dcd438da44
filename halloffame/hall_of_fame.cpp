// The Hall of Fame's tables: which game and board each belongs to, how they
// are stored between runs and how they show on the page.
#include "app/main_window.h"

#include "store/settings_store.h"

#include <algorithm>

namespace tg {

namespace {

constexpr std::array<HallOfFameTableKind, hallOfFameTableCount> tableKinds{{
    {"Pairs4", GameKind::Pairs, 4, "tabPairs"},
    {"Pairs12", GameKind::Pairs, 12, "tabPairs"},
    {"Pairs16", GameKind::Pairs, 16, "tabPairs"},
    {"Pairs36", GameKind::Pairs, 36, "tabPairs"},
    {"Step4", GameKind::Steps, 4, "tabSteps"},
    {"Step12", GameKind::Steps, 12, "tabSteps"},
    {"Step16", GameKind::Steps, 16, "tabSteps"},
    {"Step36", GameKind::Steps, 36, "tabSteps"},
    {"Match36", GameKind::Match4, 36, "tabMatch4"},
}};

constexpr std::size_t timeBytes = 8;

// A time is stored as the eight bytes of its double, least significant first.
std::array<std::uint8_t, timeBytes> bytesOfTime(double time)
{
    const auto bits = std::bit_cast<std::uint64_t>(time);
    std::array<std::uint8_t, timeBytes> bytes{};
    for (std::size_t i = 0; i < timeBytes; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

double timeOfBytes(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < timeBytes; ++i)
        bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

} // namespace

std::span<const HallOfFameTableKind, hallOfFameTableCount> hallOfFameTables()
{
    return tableKinds;
}

std::optional<std::size_t> hallOfFameTableFor(GameKind game, int boardSize)
{
    const auto found = std::find_if(tableKinds.begin(), tableKinds.end(), [&](const HallOfFameTableKind& kind) {
        return kind.game == game && kind.boardSize == boardSize;
    });
    if (found == tableKinds.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - tableKinds.begin());
}

void TForm1::loadHallOfFame(RegistryKey& settings)
{
    // A first start has no key yet: every entry is empty, and the shutdown's save creates it.
    std::optional<RegistryKey> hallOfFameKey;
    if (settings.subkeyExists(hallOfFameSubkey))
        hallOfFameKey.emplace(settings, hallOfFameSubkey, false);
    const auto stored = [&](const std::string& name) { return hallOfFameKey && hallOfFameKey->valueExists(name); };
    // A value that is missing is an empty entry; one of another type is an error naming it.
    for (int k = 0; k < hallOfFameEntries; ++k) {
        const auto entry = static_cast<std::size_t>(k);
        for (std::size_t t = 0; t < hallOfFameTableCount; ++t) {
            const std::string moves = hallOfFameValueName(tableKinds[t], "Mov", k);
            hallOfFame[t].Mov[entry] = stored(moves) ? hallOfFameKey->readInteger(moves) : emptyMoves;
            const std::string time = hallOfFameValueName(tableKinds[t], "Tim", k);
            hallOfFame[t].Tim[entry] = stored(time) ? timeOfBytes(hallOfFameKey->readBinary(time, timeBytes)) : emptyTime;
        }
        for (std::size_t t = 0; t < hallOfFameTableCount; ++t) {
            const std::string initials = hallOfFameValueName(tableKinds[t], "Ini", k);
            hallOfFame[t].Ini[entry] = stored(initials) ? hallOfFameKey->readString(initials) : "";
        }
        for (std::size_t t = 0; t < hallOfFameTableCount; ++t) {
            const std::string initials = hallOfFameValueName(tableKinds[t], "Init", k);
            hallOfFame[t].Init[entry] = stored(initials) ? hallOfFameKey->readString(initials) : "";
        }
    }
    if (hallOfFameKey)
        hallOfFameKey->close();
    showHallOfFameTables();
}

void TForm1::saveHallOfFame(RegistryKey& settings)
{
    // Empty entries too: after a save every one of the 180 values exists.
    RegistryKey hallOfFameKey(settings, hallOfFameSubkey);
    for (int k = 0; k < hallOfFameEntries; ++k) {
        const auto entry = static_cast<std::size_t>(k);
        for (std::size_t t = 0; t < hallOfFameTableCount; ++t) {
            const HallOfFameTable& table = hallOfFame[t];
            hallOfFameKey.writeInteger(hallOfFameValueName(tableKinds[t], "Mov", k), table.Mov[entry]);
            hallOfFameKey.writeBinary(hallOfFameValueName(tableKinds[t], "Tim", k), bytesOfTime(table.Tim[entry]));
            hallOfFameKey.writeString(hallOfFameValueName(tableKinds[t], "Ini", k), table.Ini[entry]);
            hallOfFameKey.writeString(hallOfFameValueName(tableKinds[t], "Init", k), table.Init[entry]);
        }
    }
    hallOfFameKey.close();
}

void TForm1::showHallOfFameTables()
{
    // Labels of empty entries are hidden; showing a label is the ranking's work alone.
    for (std::size_t t = 0; t < hallOfFameTableCount; ++t) {
        const HallOfFameTable& table = hallOfFame[t];
        const HallOfFameLabels& labels = hallOfFameLabels_[t];
        for (std::size_t k = 0; k < hallOfFameEntries; ++k) {
            labels.Mov[k]->setCaption(std::to_string(table.Mov[k]));
            if (table.Mov[k] == emptyMoves)
                labels.Mov[k]->setVisible(false);
        }
        for (std::size_t k = 0; k < hallOfFameEntries; ++k) {
            labels.Tim[k]->setCaption(formatGameTime(table.Tim[k]));
            if (table.Tim[k] == emptyTime)
                labels.Tim[k]->setVisible(false);
        }
        for (std::size_t k = 0; k < hallOfFameEntries; ++k) {
            labels.Ini[k]->setCaption(table.Ini[k]);
            labels.Init[k]->setCaption(table.Init[k]);
        }
    }
}

} // namespace tg
