#pragma once
// Card backings: the side of a card the child sees before turning it. Each is
// a cheerful pattern in a pair of colours; no two are alike.
#include "canvas.h"

namespace art {

constexpr int kBackingCount = 50;

// Backing index 0 .. kBackingCount - 1, 150 x 200.
Canvas paintBacking(int index);

} // namespace art
