/*
 * Filters window messages by the live keyboard setting. Each filterMessage passes its message to
 * one of two guards and returns the guard's answer unchanged. Both guards let keyboardOff decide
 * on closing and minimizing; the full one asks it about keys too, and refuses the screen saver and
 * suspend whatever it says.
 */
#include "safety/window_guards.h"

#include "app/main_window.h"
#include "feedback/endings.h"
#include "halloffame/initials_window.h"
#include "safety/notices.h"
#include "settings/options_window.h"
#include "ui/controls.h"

namespace tg {

bool keyboardOff(const ui::Application& app)
{
    // Looked up for each message, so a changed button counts from the next one; while no options
    // window is found, the keyboard counts as on.
    ui::Window* options = app.findWindow("TForm2");
    return options && options->get<ui::RadioButton>("rbKeyBoardOff").checked();
}

bool shortWindowGuard(const ui::Application& app, ui::WindowMessage& message)
{
    switch (message.kind) {
    case ui::MessageKind::Close:
    case ui::MessageKind::Minimize:
        return keyboardOff(app);
    default:
        return false;
    }
}

bool fullWindowGuard(const ui::Application& app, ui::WindowMessage& message)
{
    switch (message.kind) {
    case ui::MessageKind::ScreenSave:
        // The refusal itself travels in result; the keyboard cases below leave result as it came.
        message.result = ui::screenSaveRefused;
        return true;
    case ui::MessageKind::QuerySuspend:
        message.result = ui::suspendRefused;
        return true;
    case ui::MessageKind::Close:
    case ui::MessageKind::Minimize:
    case ui::MessageKind::KeyDown:
    case ui::MessageKind::KeyUp:
    case ui::MessageKind::Char:
    case ui::MessageKind::SysKeyDown:
    case ui::MessageKind::SysKeyUp:
        return keyboardOff(app);
    }
    return false;
}

bool TForm1::filterMessage(ui::WindowMessage& message)
{
    return shortWindowGuard(app(), message);
}

bool EndingWindow::filterMessage(ui::WindowMessage& message)
{
    return shortWindowGuard(app(), message);
}

bool TForm5::filterMessage(ui::WindowMessage& message)
{
    return shortWindowGuard(app(), message);
}

bool TForm2::filterMessage(ui::WindowMessage& message)
{
    // This window holds rbKeyBoardOff itself, so checking it already governs the window's own next
    // key.
    return fullWindowGuard(app(), message);
}

bool NoticeWindow::filterMessage(ui::WindowMessage& message)
{
    return fullWindowGuard(app(), message);
}

} // namespace tg
