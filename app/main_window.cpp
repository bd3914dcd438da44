#include "app/main_window.h"

#include "platform/error.h"
#include "platform/resources.h"
#include "settings/options_window.h"
#include "settings/store_recovery.h"
#include "ui/application.h"

#include <exception>

namespace tg {

TForm1::TForm1(ui::Application& app, SettingsStore& store, Sound& sound, SystemKeys& systemKeys, Shell& shell,
               const std::filesystem::path& picturesFolder)
    : ui::Window(app, "TForm1"), store_(store), sound_(sound), systemKeys_(systemKeys), shell_(shell)
{
    ui::buildWindow(*this, "TForm1", programLayout("TForm1"), handlers(), loadProgramGraphic);
    buildBoardCells();
    buildAppearancePanel();
    buildMyPictures(picturesFolder);
    buildHallOfFamePage();
    buildHelpOpening();
    bindMoveHandlersOfBuiltControls();

    // The start-up sequence. The display is switched only once every library
    // and setting has loaded, so a failed start leaves it as it was.
    app.random().seed(static_cast<std::uint64_t>(app.clock().calendarSeconds()));
    loadInstallPath();
    openBackingLibrary();
    createPlaceholders();
    mapBoardCells(4);
    loadSettings();
    showBackingPreview();
    loadCardSet();
    openMyPicturesAtStart();
    savedDisplayMode = app.backend().currentDisplayMode();
    switchDisplayMode(app.backend(), 800, 600);
    newGame();
    // The names are read once the Options window, which holds their switch, is built and the game shows.
    app.afterNextFrame([this] { checkCardNames(); });
}

TForm1::~TForm1() = default;

ui::HandlerTable TForm1::handlers()
{
    const auto mouse = [this](void (TForm1::*handler)(ui::Control&, ui::MouseButton, ui::Point)) {
        return ui::Control::MouseHandler(
            [this, handler](ui::Control& sender, ui::MouseButton button, ui::Point at) { (this->*handler)(sender, button, at); });
    };
    const auto notify = [this](void (TForm1::*handler)(ui::Control&)) {
        return ui::Control::NotifyHandler([this, handler](ui::Control& sender) { (this->*handler)(sender); });
    };
    const auto size = [this](int cells) {
        return ui::Control::MouseHandler([this, cells](ui::Control&, ui::MouseButton, ui::Point) { chooseBoardSize(cells); });
    };
    const auto game = [this](GameKind kind) {
        return ui::Control::MouseHandler([this, kind](ui::Control&, ui::MouseButton, ui::Point) { chooseGame(kind); });
    };
    const auto lockButton = [this](int button) {
        return ui::Control::MouseHandler([this, button](ui::Control&, ui::MouseButton, ui::Point) { recordLockClick(button); });
    };
    ui::HandlerTable table{
        {"FormClose", notify(&TForm1::FormClose)},
        {"Timer1Timer", notify(&TForm1::Timer1Timer)},
        {"tmrTimeTimer", notify(&TForm1::tmrTimeTimer)},
        {"imgNewGameMouseDown", mouse(&TForm1::imgNewGameMouseDown)},
        {"imgGameOptionsMouseDown", mouse(&TForm1::imgGameOptionsMouseDown)},
        {"imgLogoMouseDown", mouse(&TForm1::imgLogoMouseDown)},
        {"imgOptionsMouseDown", mouse(&TForm1::imgOptionsMouseDown)},
        {"imgExitMouseDown", mouse(&TForm1::imgExitMouseDown)},
        {"imgHelpMouseDown", mouse(&TForm1::imgHelpMouseDown)},
        {"btnLock1MouseDown", lockButton(1)},
        {"lblLock1MouseDown", lockButton(1)},
        {"btnLock2MouseDown", lockButton(2)},
        {"lblLock2MouseDown", lockButton(2)},
        {"btnLock3MouseDown", lockButton(3)},
        {"lblLock3MouseDown", lockButton(3)},
        {"btnLock4MouseDown", lockButton(4)},
        {"lblLock4MouseDown", lockButton(4)},
        {"rbTwoMouseDown", size(4)},
        {"rbThreeMouseDown", size(12)},
        {"rbFourMouseDown", size(16)},
        {"rbSixMouseDown", size(36)},
        {"rbPairsMouseDown", game(GameKind::Pairs)},
        {"rbMatch4MouseDown", game(GameKind::Match4)},
        {"rbStepsMouseDown", game(GameKind::Steps)},
        {"lblSetUpMouseDown", mouse(&TForm1::lblSetUpMouseDown)},
        {"lblSetDownMouseDown", mouse(&TForm1::lblSetDownMouseDown)},
        {"lblBGUpMouseDown", mouse(&TForm1::lblBGUpMouseDown)},
        {"lbBGDownMouseDown", mouse(&TForm1::lbBGDownMouseDown)},
        {"imgDoneMouseDown", mouse(&TForm1::imgDoneMouseDown)},
        {"imgHallMouseDown", mouse(&TForm1::imgHallMouseDown)},
    };
    table.merge(moveHandlers());
    return table;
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
    // The libraries, the screen and the keys are given back even when saving
    // fails; the error is shown after, and the program still ends. At the
    // session's end nobody can read a box: the reason is kept for the next start.
    std::exception_ptr saveError;
    try {
        saveSettings();
    } catch (const std::exception& error) {
        saveError = std::make_exception_ptr(
            Error(std::string("The choices of this session were not saved; the next start uses those saved before. ") +
                  error.what()));
        if (app().sessionEnding())
            noteUnsavedSession(store_, error.what());
    }
    cardSetLibrary.close();
    backingLibrary.close();
    voiceLibrary.close();
    app().backend().changeDisplayMode(savedDisplayMode);
    if (optionsWindow().get<ui::RadioButton>("rbKeyBoardOff").checked())
        systemKeys_.setSystemKeysLocked(false);
    if (saveError)
        std::rethrow_exception(saveError);
}

void TForm1::imgExitMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    setLockInstruction("You have selected EXIT.  Click the numbers in order from low to high to finish:");
    if (passParentalLock())
        close();
}

TForm2& TForm1::optionsWindow()
{
    auto* options = dynamic_cast<TForm2*>(app().findWindow("TForm2"));
    if (!options)
        throw Error("The Options window (TForm2) has not been created");
    return *options;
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
