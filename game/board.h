#pragma once
// The four boards: their geometry, the game kinds, and how a board size maps
// to its panel, size radio button and cells.
#include "ui/types.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace tg {

enum class GameKind { Pairs, Match4, Steps };

struct BoardGeometry {
    int cells;               // the BoardSize: 4, 12, 16 or 36
    int columns;
    const char* caption;     // "2 x 2" ...
    const char* panel;       // pnlTwo ...
    const char* sizeRadio;   // rbTwo ...
    ui::Size cellSize;
    std::vector<int> columnLefts;
    std::vector<int> rowTops;

    // Name of cell k (1-based): "img", the cell count, "_", k.
    std::string cellName(int k) const { return "img" + std::to_string(cells) + "_" + std::to_string(k); }
    // Cells run row by row from the top left.
    ui::Rect cellBounds(int k) const
    {
        const int column = (k - 1) % columns;
        const int row = (k - 1) / columns;
        return {columnLefts[column], rowTops[row], cellSize.width, cellSize.height};
    }
};

// The boards in order of size; the geometry of a BoardSize.
std::span<const BoardGeometry> boards();
const BoardGeometry& boardGeometry(int boardSize);

// A span of a fraction of a day as "h:nn:ss": hours without a leading zero,
// and only the time-of-day part of the span (0 to 23), whatever its sign;
// "-:--:--" for infinities and NaN.
std::string formatGameTime(double dayFraction);

// Cells the placeholders and picks need beyond the 36 board slots.
inline constexpr int boardSlotCount = 36;
inline constexpr int cellSlotCount = 42;
inline constexpr int firstPairPickSlot = 36;
inline constexpr int firstMatch4PickSlot = 38;

} // namespace tg
