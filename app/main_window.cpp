#include "app/main_window.h"

#include "platform/resources.h"
#include "ui/layout.h"

namespace tg {

TForm1::TForm1(ui::Application& app) : ui::Window(app, "TForm1")
{
    ui::buildWindow(*this, "TForm1", programLayout("TForm1"), {}, loadProgramGraphic);
}

} // namespace tg
