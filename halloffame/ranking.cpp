// Ranking a finished game: its tries and its time are each offered to the
// table of its game and board; a result that enters a list asks once for
// initials and leaves the Hall of Fame page on screen with the new entries blue.
#include "app/main_window.h"

#include "settings/options_window.h"

namespace tg {

namespace {

constexpr ui::Color newEntryColor = ui::Color::rgb(0, 0, 255);

// A new entry shows in the highlight colour, its result whatever it was before.
void markNewEntry(ui::Label& result, ui::Label& initials)
{
    for (ui::Label* label : {&result, &initials}) {
        ui::Font font = label->font();
        font.color = newEntryColor;
        label->setFont(font);
    }
    result.setVisible(true);
}

} // namespace

void TForm1::rankFinishedGame()
{
    const std::optional<std::size_t> found = hallOfFameTableFor(gameKind(), boardSize());
    if (!found)
        return;
    HallOfFameTable& table = hallOfFame[*found];
    const HallOfFameLabels& labels = hallOfFameLabels_[*found];
    bool entered = false;
    bool initialsAsked = false;
    // The window is shown before either list changes, and once whatever the lists take.
    const auto askOnce = [&] {
        entered = true;
        if (!initialsAsked) {
            askInitials();
            initialsAsked = true;
        }
    };

    if (tries < table.Mov.back()) {
        askOnce();
        const int slot = *insertResult(table.Mov, table.Ini, tries, playerInitials);
        markNewEntry(*labels.Mov[static_cast<std::size_t>(slot)], *labels.Ini[static_cast<std::size_t>(slot)]);
        for (std::size_t k = 1; k < hallOfFameEntries; ++k)
            if (table.Mov[k] != emptyMoves)
                labels.Mov[k]->setVisible(true);
    }
    if (elapsedTime < table.Tim.back()) {
        askOnce();
        const int slot = *insertResult(table.Tim, table.Init, elapsedTime, playerInitials);
        markNewEntry(*labels.Tim[static_cast<std::size_t>(slot)], *labels.Init[static_cast<std::size_t>(slot)]);
        for (std::size_t k = 1; k < hallOfFameEntries; ++k)
            if (table.Tim[k] != emptyTime)
                labels.Tim[k]->setVisible(true);
    }
    if (!entered)
        return;
    showHallOfFameTables();
    optionsWindow().get<ui::Picture>("imgDelHS").setVisible(true);
    hallOfFameShown = true;
    showHallOfFamePage();
}

} // namespace tg
