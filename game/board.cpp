/*
 * Holds the fixed layout of the four boards and finds one by its cell count, throwing an error for
 * any other count.
 */
#include "game/board.h"

#include "platform/error.h"

namespace tg {

std::span<const BoardGeometry> boards()
{
    // Each board needs as many lefts as columns. Cell 7 of the 12-cell board is column 2, row 1,
    // counted from 0: left 336, top 200.
    static const std::array<BoardGeometry, 4> table{{
        {4, 2, "2 x 2", "pnlTwo", "rbTwo", {180, 240}, {128, 336}, {16, 280}},
        {12, 4, "4 x 3", "pnlThree", "rbThree", {105, 140}, {64, 200, 336, 472}, {24, 200, 376}},
        {16, 4, "4 x 4", "pnlFour", "rbFour", {75, 100}, {116, 228, 340, 452}, {24, 152, 280, 408}},
        // The rows of the 6 x 6 board are not evenly spaced: gaps of 84, 88, 88, 88 and 84.
        {36, 6, "6 x 6", "pnlSix", "rbSix", {54, 72}, {112, 184, 256, 328, 400, 472}, {18, 102, 190, 278, 366, 450}},
    }};
    return table;
}

const BoardGeometry& boardGeometry(int boardSize)
{
    for (const BoardGeometry& board : boards())
        if (board.cells == boardSize)
            return board;
    throw Error("There is no board of " + std::to_string(boardSize) + " cells");
}

} // namespace tg
