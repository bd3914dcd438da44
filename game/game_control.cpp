// Starting and abandoning games.
#include "app/main_window.h"

namespace tg {

void TForm1::newGame()
{
    resetGame();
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

} // namespace tg
