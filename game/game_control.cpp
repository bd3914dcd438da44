// Starting and abandoning games, the left bar's commands and the game clock.
#include "app/main_window.h"

#include "ui/application.h"

#include <cmath>
#include <cstdio>

namespace tg {

namespace {

constexpr double msPerDay = 86'400'000.0;

struct GameChoice {
    GameKind kind;
    const char* label;
    const char* radio;
};

constexpr GameChoice gameChoices[] = {
    {GameKind::Pairs, "Pairs", "rbPairs"},
    {GameKind::Match4, "Match 4", "rbMatch4"},
    {GameKind::Steps, "Steps", "rbSteps"},
};

const GameChoice& gameChoice(GameKind kind)
{
    for (const GameChoice& choice : gameChoices)
        if (choice.kind == kind)
            return choice;
    // Reached only by a kind that the table does not list; Pairs is then assumed.
    return gameChoices[0];
}

} // namespace

std::string formatGameTime(double dayFraction)
{
    // Stored times may be any double: only the time-of-day part shows, and
    // its sign is dropped as a date's would be; what is no number shows no time.
    if (!std::isfinite(dayFraction))
        return "-:--:--";
    // Both 1.25 and -1.25 leave 0.25, shown as "6:00:00".
    const double timeOfDay = std::fabs(dayFraction - std::trunc(dayFraction));
    // The small addition keeps a whole second from showing as the one before when the fraction
    // falls just short of it.
    const auto totalSeconds = static_cast<long long>(std::floor(timeOfDay * 86'400.0 + 1e-6));
    char text[32];
    // The remainder by 24 matters when that addition lifts a time just under a day to 86400
    // seconds: it shows "0:00:00", not "24:00:00".
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", totalSeconds / 3600 % 24, totalSeconds / 60 % 60, totalSeconds % 60);
    return text;
}

// Deals on the size and kind the radio buttons show. It does not map the cells, so cellSlots must
// already match that size. The clock is left stopped.
void TForm1::newGame()
{
    resetGame();
    clearHallOfFameHighlight();
    const BoardGeometry& board = boardGeometry(boardSize());
    get<ui::Panel>(board.panel).setVisible(true);
    get<ui::Panel>("pnlChange").setVisible(false);
    get<ui::Panel>("pnlScores").setVisible(false);
    if (gameKind() == GameKind::Match4)
        dealMatch4();
    else
        dealPairs();
}

void TForm1::resetGame()
{
    // A turn still waiting for its judgement belongs to the game being abandoned.
    get<ui::Timer>("Timer1").setEnabled(false);
    hideAllCells();
    pickCount = 0;
    setsMatched = 0;
    tries = 0;
    get<ui::Label>("lblTries").setCaption("0");
    get<ui::Timer>("tmrTime").setEnabled(false);
    get<ui::Label>("lblTime").setCaption("0:00:00");
    boardComplete = false;
    clockRunning = false;
}

void TForm1::tmrTimeTimer(ui::Control&)
{
    // Milliseconds become a fraction of a day: 90,000 ms shows as "0:01:30".
    elapsedTime = static_cast<double>(app().now() - startMonotonicMs_) / msPerDay;
    get<ui::Label>("lblTime").setCaption(formatGameTime(elapsedTime));
}

// Match 4 is played on the 36-cell board only, so it selects that size and locks the others.
// Another kind unlocks them but leaves the chosen size as it is.
void TForm1::applyGameKind(GameKind kind)
{
    const char* smaller[] = {"rbTwo", "rbThree", "rbFour"};
    if (kind == GameKind::Match4) {
        get<ui::RadioButton>("rbSix").setChecked(true, ui::Notify::No);
        mapBoardCells(36);
        // While the options panel is open the board stays hidden; newGame shows it later.
        if (!get<ui::Panel>("pnlChange").visible())
            get<ui::Panel>("pnlSix").setVisible(true);
        for (const char* panel : {"pnlTwo", "pnlThree", "pnlFour"})
            get<ui::Panel>(panel).setVisible(false);
    }
    for (const char* radio : smaller)
        get<ui::RadioButton>(radio).setEnabled(kind != GameKind::Match4);
    get<ui::Label>("lblGame").setCaption(gameChoice(kind).label);
}

void TForm1::chooseBoardSize(int size)
{
    playPickSound();
    resetGame();
    const BoardGeometry& chosen = boardGeometry(size);
    // The radio button and the mapping must be set before newGame, which reads the size from the
    // button and deals into the mapped cells.
    get<ui::RadioButton>(chosen.sizeRadio).setChecked(true, ui::Notify::No);
    mapBoardCells(size);
    for (const BoardGeometry& board : boards())
        get<ui::Panel>(board.panel).setVisible(board.cells == size);
    newGame();
}

// Only switches the kind; cards are dealt when newGame next runs.
void TForm1::chooseGame(GameKind kind)
{
    playPickSound();
    get<ui::RadioButton>(gameChoice(kind).radio).setChecked(true, ui::Notify::No);
    applyGameKind(kind);
}

void TForm1::imgNewGameMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    playPickSound();
    newGame();
}

void TForm1::imgGameOptionsMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    playPickSound();
    // Opening the options abandons the current game, so closing them has nothing to resume.
    resetGame();
    get<ui::Panel>("pnlChange").setVisible(true);
    for (const BoardGeometry& board : boards())
        get<ui::Panel>(board.panel).setVisible(false);
    get<ui::Panel>("pnlScores").setVisible(false);
}

} // namespace tg
