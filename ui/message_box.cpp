/*
 * Lays out a message box from ordinary shapes and labels. The message is wrapped and measured
 * first, the box is sized from that, and the frame, title, message and button are then placed by
 * the resulting numbers. Clicking the button closes the window.
 */
#include "ui/message_box.h"

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/text_layout.h"

#include <algorithm>

namespace tg::ui {

namespace {

// Large enough to read at 800 x 600 on any screen the canvas is scaled to.
const Font textFont{.family = "Arial", .height = -16};
const Font titleFont{.family = "Arial", .height = -16, .bold = true, .color = colors::white};
const Color titleColor = Color::rgb(0, 173, 183);
const Color frameColor = Color::rgb(64, 64, 64);

constexpr int margin = 20;
constexpr int titleHeight = 30;
// In pixels. With both margins the box is at most 520 + 2 * 20 = 560 wide, unless a single word is
// longer.
constexpr int longestLine = 520;
constexpr int shortestBox = 260;
constexpr Size buttonSize{100, 32};

// The parent takes ownership; the reference returned is for setting the rest.
template <class C> C& place(Control& parent, const std::string& name, Rect bounds)
{
    auto& control = parent.add(std::make_unique<C>());
    control.setName(name);
    control.setBounds(bounds);
    return control;
}

} // namespace

MessageBoxWindow::MessageBoxWindow(Application& app, const std::string& title, const std::string& text)
    : Window(app, windowClass)
{
    setBorderNone(true);
    setStayOnTop(true);
    setPosition(WindowPosition::ScreenCenter);
    build(title, text);
}

void MessageBoxWindow::build(const std::string& title, const std::string& text)
{
    Backend& measure = app().backend();
    // Uses the font the message label gets below, so the lines counted are the lines shown.
    const auto lines = layoutLines(measure, textFont, text, true, longestLine);
    int textWidth = 0;
    for (const auto& line : lines)
        textWidth = std::max(textWidth, measure.textSize(textFont, line).width);
    const int textHeight = lineHeight(measure, textFont) * static_cast<int>(std::max<std::size_t>(lines.size(), 1));
    // A text 100 wide needs 140 and is raised to 260; one 400 wide gives 440. The screen less its
    // margins is the upper limit.
    const int width = std::min(Application::screenSize.width - 2 * margin, std::max(shortestBox, textWidth + 2 * margin));
    // Three lines of 20 give 30 + 20 + 60 + 20 + 32 + 20 = 182.
    const int height = std::min(Application::screenSize.height - 2 * margin,
                                titleHeight + margin + textHeight + margin + buttonSize.height + margin);
    setClientSize({width, height});

    auto& frame = place<Shape>(*this, "shpFrame", {0, 0, width, height});
    frame.setBrushColor(colors::buttonFace);
    frame.setPenColor(frameColor);

    auto& caption = place<Label>(*this, "lblTitle", {1, 1, width - 2, titleHeight - 1});
    // Labels size themselves by default. That is turned off before the caption is set, so the
    // label keeps its bounds.
    caption.setAutoSize(false);
    caption.setColor(titleColor);
    caption.setFont(titleFont);
    caption.setCaption(" " + title);

    auto& message = place<Label>(*this, "lblMessage", {margin, titleHeight + margin, width - 2 * margin, textHeight});
    message.setAutoSize(false);
    message.setWordWrap(true);
    message.setTransparent(true);
    message.setFont(textFont);
    message.setCaption(text);

    // The OK button: a framed face with its word centred on it; both close the box.
    const Rect button{(width - buttonSize.width) / 2, height - margin - buttonSize.height, buttonSize.width, buttonSize.height};
    auto& face = place<Shape>(*this, "btnOK", button);
    face.setBrushColor(Color::rgb(225, 225, 225));
    face.setPenColor(frameColor);
    const int wordHeight = lineHeight(measure, textFont);
    // A word 18 high on the 32 high button starts 7 below its top. The label covers only that
    // strip, so clicks above or below it reach the face.
    auto& word = place<Label>(*this, "lblOK", {button.left, button.top + (button.height - wordHeight) / 2, button.width, wordHeight});
    word.setAutoSize(false);
    word.setTransparent(true);
    word.setAlignment(Alignment::Center);
    word.setFont(textFont);
    word.setCaption("OK");
    face.onClick = [this](Control&) { close(); };
    word.onClick = [this](Control&) { close(); };
}

} // namespace tg::ui
