#pragma once
// The card faces: one picture per face of a theme, 150 x 200.
#include "canvas.h"
#include "fonts.h"
#include "themes.h"

namespace art {

class FacePainter {
public:
    explicit FacePainter(Fonts& fonts);

    // How many different faces the painter can draw for the theme.
    int available(const Theme& theme) const;
    // Face index of the theme (0 is the pack's preview).
    Canvas paint(const Theme& theme, int index);

private:
    Canvas emojiFace(const Theme& theme, int index);
    Canvas shapeFace(const Theme& theme, const ShapeFace& face);
    Canvas colourFace(const Theme& theme, const ShapeFace& face);
    Canvas numberFace(const Theme& theme, int number);
    Canvas letterFace(const Theme& theme, int index);
    // Words centred on x with their ink's middle at y.
    void label(Canvas& card, std::string_view words, int size, float x, float y, Colour colour);

    Fonts& fonts_;
    int shapeNameSize_;
    int colourNameSize_;
    int numberSize_;
    int letterSize_;
    int letterTop_; // top of every letter's line box, so all letters share one baseline
};

} // namespace art
