#pragma once
// The initials window: a child signs a new Hall of Fame entry without a
// keyboard by clicking up to three of 26 big letters. The first three clicks
// fill the three slots, Start Over empties them, All Done closes the window.
// Nothing is reset when the window shows again: the next child finds the
// last initials until Start Over.
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/window.h"

#include <array>

namespace tg {

class TForm1;

class TForm5 : public ui::Window {
public:
    TForm5(ui::Application& app, TForm1& main);

    void Label1MouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void imgDoneMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void imgStartOverMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);

    // The slots in the order they fill.
    static constexpr std::array<const char*, 3> slots{"lblOne", "lblTwo", "lblThree"};
    // Letter clicks since the window was created or Start Over was last pressed.
    int letterCount = 0;

    // Hover highlighting (feedback/hover.cpp): the letter under the pointer is
    // white, the others black; each flag is true while its button shows its
    // hover picture.
    void darkenLetters();
    bool imgDoneLit = false;
    bool imgStartOverLit = false;

protected:
    // The short window guard (safety/window_guards.cpp).
    bool filterMessage(ui::WindowMessage& message) override;

private:
    ui::HandlerTable handlers();
    ui::HandlerTable moveHandlers();
    // Label1 to Label26, found once: every move over the panel darkens them all.
    std::array<ui::Label*, 26> letters_{};

    TForm1& main_;
};

} // namespace tg
