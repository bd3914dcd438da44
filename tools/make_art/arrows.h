#pragma once
// The up and down arrows of the appearance panel's set and backing browsers.
#include "canvas.h"

namespace art {

constexpr int kArrowSize = 25;

// A 25 x 25 arrow pointing up or down, on a transparent background.
Canvas paintArrow(bool up);

} // namespace art
