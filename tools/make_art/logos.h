#pragma once
// The Tilegrove logos shown on the black top bar: the name in six styles.
#include "canvas.h"
#include "fonts.h"

namespace art {

constexpr int kFirstLogoId = 201;
constexpr int kLogoCount = 6;

// The logo in style 0 .. kLogoCount - 1, 120 x 47 on black.
Canvas paintLogo(Fonts& fonts, int style);

} // namespace art
