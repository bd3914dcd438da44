// The initials window and the ranking's question to it.
#include "halloffame/initials_window.h"

#include "app/main_window.h"
#include "platform/error.h"
#include "platform/resources.h"
#include "ui/application.h"

namespace tg {

// The layout is built first, because the letter labels looked up afterwards exist only then. The
// main window is kept by reference and must outlive this one.
TForm5::TForm5(ui::Application& app, TForm1& main) : ui::Window(app, "TForm5"), main_(main)
{
    ui::buildWindow(*this, "TForm5", programLayout("TForm5"), handlers(), loadProgramGraphic);
    for (std::size_t i = 0; i < letters_.size(); ++i)
        letters_[i] = &get<ui::Label>("Label" + std::to_string(i + 1));
}

// Ties the handler names used by the layout to this object's methods. The stored functions capture
// this, so they must not be called after the window is gone.
ui::HandlerTable TForm5::handlers()
{
    const auto mouse = [this](void (TForm5::*handler)(ui::Control&, ui::MouseButton, ui::Point)) {
        return ui::Control::MouseHandler(
            [this, handler](ui::Control& sender, ui::MouseButton button, ui::Point at) { (this->*handler)(sender, button, at); });
    };
    ui::HandlerTable table{
        {"Label1MouseDown", mouse(&TForm5::Label1MouseDown)},
        {"imgDoneMouseDown", mouse(&TForm5::imgDoneMouseDown)},
        {"imgStartOverMouseDown", mouse(&TForm5::imgStartOverMouseDown)},
    };
    table.merge(moveHandlers());
    return table;
}

// The letter is the caption of the clicked label, so one handler can serve the whole alphabet. The
// first click makes letterCount 1 and fills slots[0]; a fourth makes it 4 and fills nothing.
void TForm5::Label1MouseDown(ui::Control& sender, ui::MouseButton, ui::Point)
{
    main_.playPickSound();
    ++letterCount;
    // Clicks beyond the third letter only sound.
    if (letterCount <= static_cast<int>(slots.size()))
        get<ui::Label>(slots[static_cast<std::size_t>(letterCount - 1)]).setCaption(sender.caption());
}

void TForm5::imgDoneMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    main_.playPickSound();
    close();
}

// The count must go back with the captions; with it left at 3, the emptied slots would take no
// more letters.
void TForm5::imgStartOverMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    main_.playPickSound();
    letterCount = 0;
    for (const char* slot : slots)
        get<ui::Label>(slot).setCaption("");
}

// Throws if no window has this name or if the one found is of another type.
TForm5& TForm1::initialsWindow()
{
    auto* initials = dynamic_cast<TForm5*>(app().findWindow("TForm5"));
    if (!initials)
        throw Error("The initials window (TForm5) has not been created");
    return *initials;
}

// Shows the window and reads the slots once it has closed. Empty slots add nothing, so a single
// click on A gives "A"; three empty slots give "ABC".
void TForm1::askInitials()
{
    TForm5& initials = initialsWindow();
    initials.showModal();
    playerInitials.clear();
    for (const char* slot : TForm5::slots)
        playerInitials += initials.get<ui::Label>(slot).caption();
    if (playerInitials.empty())
        playerInitials = "ABC";
}

} // namespace tg
