#pragma once
// The window guards of the keyboard lockdown. Every window of the program
// filters the requests that reach it from outside through one of the two:
// while the keyboard is Off a child's close request or minimise is ignored,
// and the parent's windows (Options, the notices) ignore key presses too and
// always refuse the screen saver and a suspend. The program's own closing of
// a window never passes through them.
#include "ui/application.h"
#include "ui/window.h"

namespace tg {

// Whether the keyboard is Off, that is, the lockdown is in force: the Options
// window's rbKeyBoardOff, read at each message. Until that window exists the
// keyboard counts as On.
bool keyboardOff(const ui::Application& app);

// The main window, the initials window and the ending windows. Returns true
// when the message is consumed.
bool shortWindowGuard(const ui::Application& app, ui::WindowMessage& message);
// The Options window and the two notices.
bool fullWindowGuard(const ui::Application& app, ui::WindowMessage& message);

} // namespace tg
