#pragma once
// The buttons of the program's top and left bars, each with a twin shown while
// the mouse is over it.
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

} // namespace art
