#pragma once
// The disc of the parental lock's four buttons.
#include "canvas.h"

namespace art {

constexpr int kLockDiscSize = 22;

// A 22 x 22 disc in the left bar's teal (red 0, green 173, blue 183), opaque
// on the black of the top bar, where the buttons lie.
Canvas paintLockDisc();

} // namespace art
