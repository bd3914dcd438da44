/*
 * Works out where each text of a control lands in screen pixels; nothing is drawn here.
 * CanvasOnScreen holds the scale and offsets that map canvas units to the output. screenTexts
 * picks a text area by the control's kind, then either hands it to captionTexts or, for page tabs
 * and group boxes, adds the entry itself. Line breaks and strip widths come from the layout
 * backend in canvas units, while lines are placed by the size FontLibrary reports at the screen's
 * scale.
 */
#include "text/screen_text.h"

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

const ui::Color disabledText = ui::Color::rgb(128, 128, 128);

// Appends one entry per visible line to out. All lines share the box of the whole area, not a box
// of their own.
void captionTexts(const ui::Control& control, const ui::Rect& area, ui::Alignment alignment, bool wrap, bool centreVertically,
                  const CanvasOnScreen& canvas, FontLibrary& fonts, ui::Backend& layout, std::vector<ScreenText>& out)
{
    const ui::Font& font = control.font();
    const ui::Color color = control.enabled() ? font.color : disabledText;
    const ScreenRect box = canvas.toScreen(area);
    // Breaking in canvas units keeps the same line breaks at every screen scale; the pixel box
    // only positions the result.
    const auto lines = ui::layoutLines(layout, font, control.caption(), wrap, area.width);
    // Lines follow each other at the height the screen's face gives them, as ui::lineHeight measures it.
    const int lineHeight = fonts.drawnSize(font, canvas.scale, "Ag").height;
    // Two lines of 15 pixels in a box at y 100, 40 high, start at 100 + (40 - 30) / 2 = 105. When
    // the lines are taller than the box, the difference is negative and the block overhangs above
    // and below.
    int top = centreVertically ? box.y + (box.h - lineHeight * static_cast<int>(lines.size())) / 2 : box.y;
    for (const auto& line : lines) {
        const int width = fonts.drawnSize(font, canvas.scale, line).width;
        const int left = alignment == ui::Alignment::Left     ? box.x
                         : alignment == ui::Alignment::Center ? box.x + (box.w - width) / 2
                                                              : box.x + box.w - width;
        // A line without width makes no entry, but top still moves on, so a blank line keeps its
        // height.
        if (width > 0)
            out.push_back({line, font, color, left, top, box});
        top += lineHeight;
    }
}

} // namespace

// With an 800 x 600 canvas, 1920 x 1080 gives scale 1.8: the canvas takes 1440 x 1080, with
// offsetX 240 and offsetY 0.
CanvasOnScreen CanvasOnScreen::fit(int outputWidth, int outputHeight)
{
    const double scale = fillingScale(outputWidth, outputHeight);
    const auto& canvas = ui::Application::screenSize;
    return {scale, (outputWidth - canvas.width * scale) / 2, (outputHeight - canvas.height * scale) / 2};
}

double CanvasOnScreen::fillingScale(int outputWidth, int outputHeight)
{
    const auto& canvas = ui::Application::screenSize;
    return std::min(static_cast<double>(outputWidth) / canvas.width, static_cast<double>(outputHeight) / canvas.height);
}

ScreenRect CanvasOnScreen::toScreen(const ui::Rect& rect) const
{
    const auto sx = [this](int v) { return static_cast<int>(std::floor(offsetX + v * scale)); };
    const auto sy = [this](int v) { return static_cast<int>(std::floor(offsetY + v * scale)); };
    const int left = sx(rect.left);
    const int top = sy(rect.top);
    // The size is the difference of two mapped edges, not the scaled size, so equal widths can
    // differ by a pixel: at scale 1.28 and offset 0, one unit at 1 spans 1 to 2, but at 3 it spans
    // 3 to 5.
    return {left, top, sx(rect.left + rect.width) - left, sy(rect.top + rect.height) - top};
}

// The scale must not be zero. Rounding down rather than toward zero keeps a point just left of the
// canvas at -1 instead of putting it in column 0.
ui::Point CanvasOnScreen::toCanvas(int x, int y) const
{
    return {static_cast<int>(std::floor((x - offsetX) / scale)), static_cast<int>(std::floor((y - offsetY) / scale))};
}

ui::Rect groupBoxCaptionStrip(const ui::Control& groupBox, int x, int y, ui::Backend& layout)
{
    if (groupBox.caption().empty())
        return {x + 6, y, 0, 0};
    // The caption is drawn at x + 8, so starting at x + 6 and adding 4 leaves 2 units free on
    // either side.
    return {x + 6, y, layout.textSize(groupBox.font(), groupBox.caption()).width + 4, ui::lineHeight(layout, groupBox.font())};
}

// Only the control's size is read from it; its position must come in as x and y. A control of a
// kind not handled here yields an empty list.
std::vector<ScreenText> screenTexts(const ui::Control& control, int x, int y, const CanvasOnScreen& canvas, FontLibrary& fonts,
                                    ui::Backend& layout)
{
    std::vector<ScreenText> texts;
    const int w = control.width();
    const int h = control.height();
    if (const auto* label = dynamic_cast<const ui::Label*>(&control)) {
        captionTexts(control, {x, y, w, h}, label->alignment(), label->wordWrap(), false, canvas, fonts, layout, texts);
    } else if (const auto* radio = dynamic_cast<const ui::RadioButton*>(&control)) {
        // The disc takes the other 17 units, on the side away from the caption.
        captionTexts(control, {radio->captionLeft() ? x : x + 17, y, w - 17, h}, ui::Alignment::Left, false, true, canvas, fonts,
                     layout, texts);
    } else if (dynamic_cast<const ui::CheckBox*>(&control)) {
        captionTexts(control, {x + 17, y, w - 17, h}, ui::Alignment::Left, false, true, canvas, fonts, layout, texts);
    } else if (const auto* pages = dynamic_cast<const ui::PageControl*>(&control)) {
        const auto all = pages->pages();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const ui::Rect tab = pages->tabBounds(i);
            // Only the mapped corner is used, hence the zero size. Tab bounds are relative to the
            // page control, so x and y are added.
            const ScreenRect at = canvas.toScreen({x + tab.left + 6, y + tab.top + 3, 0, 0});
            if (!all[i]->caption().empty())
                texts.push_back({all[i]->caption(), all[i]->font(), all[i]->font().color, at.x, at.y,
                                 canvas.toScreen({x + tab.left, y + tab.top, tab.width, tab.height})});
        }
    } else if (dynamic_cast<const ui::GroupBox*>(&control)) {
        if (!control.caption().empty()) {
            const ScreenRect at = canvas.toScreen({x + 8, y, 0, 0});
            texts.push_back({control.caption(), control.font(), control.font().color, at.x, at.y,
                             canvas.toScreen(groupBoxCaptionStrip(control, x, y, layout))});
        }
    }
    return texts;
}

} // namespace tg
