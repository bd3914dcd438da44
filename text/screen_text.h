#pragma once
// Where the canvas and the texts of its controls land on a screen. The SDL
// backend draws the texts from this, and the tests check against the same
// placement that every text's ink lies inside its box at any screen size.
#include "text/fonts.h"
#include "ui/backend.h"
#include "ui/control.h"

#include <string>
#include <vector>

namespace tg {

// A rectangle in screen pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// The 800 x 600 canvas on a screen: one scale both ways, centred.
struct CanvasOnScreen {
    double scale = 1.0;
    double offsetX = 0;
    double offsetY = 0;

    // The canvas on an output of this size, in whatever display mode: it fills
    // the output with its aspect kept, centred.
    static CanvasOnScreen fit(int outputWidth, int outputHeight);
    // The scale of the canvas filling an output of this size, which texts are measured for.
    static double fillingScale(int outputWidth, int outputHeight);
    // A canvas rectangle on the screen: edges are mapped one by one, rounded
    // down as SDL's own scaling of a logical size does, so rectangles that
    // touch still touch.
    ScreenRect toScreen(const ui::Rect& rect) const;
    // A point of the screen in canvas units.
    ui::Point toCanvas(int x, int y) const;
    friend bool operator==(const CanvasOnScreen&, const CanvasOnScreen&) = default;
};

// One text of a control where it lands on the screen.
struct ScreenText {
    std::string text;
    ui::Font font;
    ui::Color color;
    // The top left corner of the text as FontLibrary::render draws it at the canvas's scale.
    int x = 0;
    int y = 0;
    // The room the text has: the control's caption area, a tab, a group box's caption strip.
    ScreenRect box;
};

// The texts a control shows (its caption's lines, a page control's tabs, a
// group box's caption) with its top left corner at (x, y) on the canvas.
// `layout` is the backend whose sizes laid the windows out: it breaks the
// lines as the labels were fitted. Within its box a text is placed by its
// size as drawn, so it is centred or right-aligned on the screen's pixels.
std::vector<ScreenText> screenTexts(const ui::Control& control, int x, int y, const CanvasOnScreen& canvas, FontLibrary& fonts,
                                    ui::Backend& layout);

// The caption strip of a group box, interrupting its frame's top edge, in canvas units.
ui::Rect groupBoxCaptionStrip(const ui::Control& groupBox, int x, int y, ui::Backend& layout);

} // namespace tg
