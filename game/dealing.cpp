// Dealing: every cell of the board gets a face, each face c times, and all
// cards lie face down.
#include "app/main_window.h"

#include "ui/application.h"

namespace tg {

void TForm1::dealPairs()
{
    deal(boardSize(), 2);
}

void TForm1::dealMatch4()
{
    deal(boardSlotCount, 4);
}

// Uses the first cells of cellSlots, which must already be mapped to this board. The count must
// divide evenly by copies: 36 cells in pairs take 18 different faces.
void TForm1::deal(int cells, int copies)
{
    Random& random = app().random();
    const auto slot = [this](int k) -> ui::Picture& { return *cellSlots[static_cast<std::size_t>(k)]; };
    // Tag 0 marks a free cell; faces start at 1, so the two never clash.
    for (int k = 0; k < cells; ++k)
        slot(k).setTag(0);
    for (int set = 0; set < cells / copies; ++set) {
        int face = 0;
        bool onBoard = true;
        while (onBoard) {
            face = faceCount > 0 ? random.below(faceCount) + 1 : 1;
            onBoard = false;
            for (int k = 0; k < cells; ++k)
                onBoard = onBoard || slot(k).tag() == face;
        }
        // Taken cells are drawn again, so only successful placements count.
        for (int placed = 0; placed < copies;) {
            ui::Picture& cell = slot(random.below(cells));
            if (cell.tag() == 0) {
                cell.setTag(face);
                ++placed;
            }
        }
    }
    for (int k = 0; k < cells; ++k) {
        showCardBack(slot(k));
        slot(k).setVisible(true);
    }
}

} // namespace tg
