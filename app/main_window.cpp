#include "app/main_window.h"

#include "platform/resources.h"
#include "ui/application.h"

namespace tg {

TForm1::TForm1(ui::Application& app, SettingsStore& store) : ui::Window(app, "TForm1"), store_(store)
{
    ui::buildWindow(*this, "TForm1", programLayout("TForm1"), handlers(), loadProgramGraphic);
    buildBoardCells();

    // The start-up sequence. The display is switched only once every library
    // and setting has loaded, so a failed start leaves it as it was.
    app.random().seed(static_cast<std::uint64_t>(app.clock().calendarSeconds()));
    loadInstallPath();
    openBackingLibrary();
    createPlaceholders();
    mapBoardCells(4);
    showBackingPreview();
    loadCardSet();
    savedDisplayMode = app.backend().currentDisplayMode();
    switchDisplayMode(app.backend(), 800, 600);
    newGame();
}

TForm1::~TForm1() = default;

ui::HandlerTable TForm1::handlers()
{
    return {
        {"FormClose", ui::Control::NotifyHandler([this](ui::Control& sender) { FormClose(sender); })},
    };
}

void TForm1::createPlaceholders()
{
    // Every slot refers to a picture from the start, so reading a slot's face
    // number or comparing two slots never meets an empty slot.
    for (auto& slot : cellSlots) {
        placeholders_.push_back(std::make_unique<ui::Picture>());
        slot = placeholders_.back().get();
    }
}

void TForm1::FormClose(ui::Control&)
{
    cardSetLibrary.close();
    backingLibrary.close();
    app().backend().changeDisplayMode(savedDisplayMode);
}

void switchDisplayMode(ui::Backend& display, int width, int height)
{
    // Depth and refresh rate stay as they are; a refusal is ignored.
    ui::DisplayMode mode = display.currentDisplayMode();
    mode.width = width;
    mode.height = height;
    display.changeDisplayMode(mode);
}

} // namespace tg
