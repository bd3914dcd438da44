// The cells of the four boards and how they show a card.
#include "app/main_window.h"

#include "ui/application.h"

namespace tg {

void TForm1::buildBoardCells()
{
    for (const BoardGeometry& board : boards()) {
        auto& panel = get<ui::Panel>(board.panel);
        for (int k = 1; k <= board.cells; ++k) {
            auto& cell = panel.add(std::make_unique<ui::Picture>());
            cell.setName(board.cellName(k));
            cell.setBounds(board.cellBounds(k));
            cell.setStretch(true);
            cell.setVisible(false);
            cell.onMouseDown = [this](ui::Control& sender, ui::MouseButton button, ui::Point at) { img4_1MouseDown(sender, button, at); };
        }
    }
}

int TForm1::boardSize()
{
    for (const BoardGeometry& board : boards())
        if (get<ui::RadioButton>(board.sizeRadio).checked())
            return board.cells;
    // A group with no checked button plays the smallest board.
    return boards().front().cells;
}

GameKind TForm1::gameKind()
{
    if (get<ui::RadioButton>("rbMatch4").checked())
        return GameKind::Match4;
    if (get<ui::RadioButton>("rbSteps").checked())
        return GameKind::Steps;
    return GameKind::Pairs;
}

void TForm1::mapBoardCells(int size)
{
    const BoardGeometry& board = boardGeometry(size);
    for (int k = 1; k <= board.cells; ++k)
        cellSlots[static_cast<std::size_t>(k - 1)] = &get<ui::Picture>(board.cellName(k));
}

void TForm1::showCardFace(ui::Picture& cell)
{
    cell.setGraphic(loadFacePicture(cell.tag()));
}

void TForm1::showCardBack(ui::Picture& cell)
{
    cell.setGraphic(loadBackingPicture());
}

void TForm1::hideAllCells()
{
    for (const BoardGeometry& board : boards())
        for (int k = 1; k <= board.cells; ++k)
            hideCell(get<ui::Picture>(board.cellName(k)));
}

void TForm1::hideCell(ui::Picture& cell)
{
    // A hidden cell is shown again only by a deal, which loads its backing
    // afresh: keeping the picture would hold memory (and, on the screen, a
    // texture) for nothing.
    cell.setVisible(false);
    cell.setGraphic(nullptr);
}

} // namespace tg
