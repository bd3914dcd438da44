#pragma once
// The program's own pictures: the buttons of the top and left bars (each with
// a twin shown while the mouse is over it) and the Tilegrove logos.
#include <vector>

#include "canvas.h"
#include "fonts.h"

namespace art {

struct ButtonPicture {
    int id;
    Canvas picture;
};

// Every button picture, normal and hover twin, opaque on its bar's colour.
std::vector<ButtonPicture> paintButtons(Fonts& fonts);

constexpr int kFirstLogoId = 201;
constexpr int kLogoCount = 6;
// The word "Tilegrove" in style index (0 .. kLogoCount - 1), on black.
Canvas paintLogo(Fonts& fonts, int style);

} // namespace art
