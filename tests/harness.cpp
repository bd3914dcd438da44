/*
 * Sets up a throwaway installation, starts the program on the backend and drives it with input
 * events posted at screen points. The program hands its Application back through a callback, and
 * window and control lookups go through that pointer, so they throw once the program has ended. A
 * path leads to a window, then to a control, then to the control's centre, where mouse and touch
 * calls post their events. Clicks, taps and the lock helpers are built from those same steps.
 */
#include "tests/harness.h"
#include "tests/portable.h"

#include "app/main_window.h"
#include "app/program.h"
#include "settings/first_start.h"
#include "ui/message_box.h"
#include "platform/error.h"

#include <algorithm>
#include <cstdlib>

namespace tg::test {

// The constructor lists this folder without an error code, so a missing folder throws before the
// program starts.
std::filesystem::path builtCardPacks()
{
    return std::filesystem::path(TG_GENERATED_DIR) / "Bin";
}

HarnessOptions withValues(std::map<std::string, std::int32_t> values, HarnessOptions options)
{
    // The earlier preparation moves into the capture before the new function takes its place. It
    // runs first, so where both write the same name the value from the map stays. Nested calls
    // stack the same way, with the outermost map written last.
    options.prepare = [values = std::move(values), before = std::move(options.prepare)](SettingsStore& store,
                                                                                       const std::filesystem::path& installFolder) {
        // Options have no preparation by default, and calling an empty std::function throws.
        if (before)
            before(store, installFolder);
        RegistryKey key(store, settingsKey);
        for (const auto& [name, value] : values)
            key.writeInteger(name, value);
        key.close();
    };
    return options;
}

void writeInstallerSettings(SettingsStore& store, const std::filesystem::path& installFolder)
{
    writeInstallationSettings(store, installFolder);
}

// Members are initialised in the order the class declares them: folder_ first, because the two
// other paths are built from it, and clock_ before backend_, which is given it. All members exist
// before the body starts the program.
Harness::Harness(HarnessOptions options)
    : folder_(makeTemporaryFolder("tilegrove-test-")),
      installFolder_(folder_ / "install"),
      settingsFile_(folder_ / "config" / "tilegrove" / "settings.db"),
      clock_(options.calendarSeconds, options.timeOfDay),
      backend_(clock_, options.screen)
{
    std::filesystem::create_directories(installFolder_ / "Bin");
    // leaveOutPacks is compared with the whole file name: "Set1.zip" leaves that pack out, while
    // "Set1" has no effect.
    for (const auto& pack : std::filesystem::directory_iterator(builtCardPacks()))
        if (pack.path().extension() == ".zip" && !options.leaveOutPacks.contains(pack.path().filename().string()))
            linkOrCopy(pack.path(), installFolder_ / "Bin" / pack.path().filename());
    store_.emplace(settingsFile_);
    // The installer's settings go in first, so prepare can overwrite them, and it finds the chosen
    // packs already in place.
    if (options.installerSettings)
        writeInstallerSettings(*store_, installFolder_);
    if (options.prepare)
        options.prepare(*store_, installFolder_);
    // The shell pointer and the pictures folder are copied into the function below because options
    // is gone once the constructor returns.
    std::shared_ptr<Shell> shell = options.shell ? options.shell : shell_;
    backend_.start([this, shell, picturesFolder = options.picturesFolder] {
        exitCode_ = runProgram({backend_, clock_, settingsFile_, sound_, installFolder_,
                                [this](ui::Application& app) { app_ = &app; }, systemKeys_, shell, picturesFolder});
    });
}

Harness::~Harness()
{
    // The program stops before its folder is removed, since its settings file and card packs lie
    // in there. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    backend_.stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool Harness::running() const
{
    return !backend_.ended();
}

ui::Application& Harness::app()
{
    // app_ keeps its value after the program ends, so the pointer alone does not show that it may
    // still be used.
    if (!app_ || !running())
        throw Error("The program is not running");
    return *app_;
}

TForm1& Harness::form()
{
    return dynamic_cast<TForm1&>(window("TForm1"));
}

ui::Window& Harness::window(const std::string& className)
{
    ui::Window* found = app().findWindow(className);
    if (!found)
        throw Error("The program has no window " + className);
    return *found;
}

ui::Control& Harness::control(const std::string& path)
{
    // The first dot splits the path: "TForm2.imgBack" gives the window "TForm2" and the name
    // "imgBack". Without a dot the whole text is a control name in the main window, so a bare
    // window class name does not find that window here.
    const auto dot = path.find('.');
    ui::Window& owner = dot == std::string::npos ? *app().mainWindow() : window(path.substr(0, dot));
    const std::string name = dot == std::string::npos ? path : path.substr(dot + 1);
    ui::Control* found = owner.find(name);
    if (!found)
        throw Error("The window " + owner.className() + " has no control " + name);
    return *found;
}

ControlState Harness::state(const std::string& path)
{
    ui::Control& c = control(path);
    // The common values come first; the casts below then add what a kind of control has of its
    // own. checked stays empty for anything but radio buttons and check boxes, and a shape reports
    // its brush colour in place of the control's colour.
    ControlState result{.visible = c.visible(),
                        .enabled = c.enabled(),
                        .caption = c.caption(),
                        .color = c.color(),
                        .fontColor = c.font().color,
                        .tag = c.tag()};
    if (auto* radio = dynamic_cast<ui::RadioButton*>(&c))
        result.checked = radio->checked();
    if (auto* check = dynamic_cast<ui::CheckBox*>(&c))
        result.checked = check->checked();
    if (auto* shape = dynamic_cast<ui::Shape*>(&c))
        result.color = shape->brushColor();
    if (auto* picture = dynamic_cast<ui::Picture*>(&c); picture && picture->graphic()) {
        result.pictureSource = picture->graphic()->source;
        result.pictureId = picture->graphic()->id;
        result.pictureName = picture->graphic()->name;
    }
    return result;
}

ui::Point Harness::centreOf(const std::string& path)
{
    ui::Control& c = control(path);
    const ui::Rect screen = c.window()->screenBounds();
    const ui::Point origin = c.windowOrigin();
    // Halves are cut to whole pixels, so a height of 35 adds 17. Nothing here asks whether the
    // control is visible or covered by another one.
    return {screen.left + origin.x + c.width() / 2, screen.top + origin.y + c.height() / 2};
}

void Harness::post(ui::InputEvent event)
{
    backend_.post(event);
}

void Harness::press(const std::string& path, ui::MouseButton button)
{
    pressAt(centreOf(path), button);
}

void Harness::release(const std::string& path, ui::MouseButton button)
{
    releaseAt(centreOf(path), button);
}

void Harness::click(const std::string& path, ui::MouseButton button)
{
    // The point is worked out once, before the press. The release then lands on the same spot
    // without a second lookup, which would throw if the press had ended the program.
    const ui::Point at = centreOf(path);
    pressAt(at, button);
    releaseAt(at, button);
}

void Harness::move(const std::string& path)
{
    moveTo(centreOf(path));
}

void Harness::pressAt(ui::Point at, ui::MouseButton button)
{
    post({.kind = ui::InputEvent::Kind::MouseDown, .at = at, .button = button});
}

void Harness::releaseAt(ui::Point at, ui::MouseButton button)
{
    post({.kind = ui::InputEvent::Kind::MouseUp, .at = at, .button = button});
}

void Harness::moveTo(ui::Point at)
{
    post({.kind = ui::InputEvent::Kind::MouseMove, .at = at});
}

void Harness::touchDown(const std::string& path, std::int64_t finger, bool palm)
{
    touchDownAt(centreOf(path), finger, palm);
}

void Harness::touchDownAt(ui::Point at, std::int64_t finger, bool palm)
{
    if (fingers_.contains(finger))
        throw Error("Finger " + std::to_string(finger) + " is on the screen already");
    fingers_[finger] = at;
    backend_.postTouch(ui::InputEvent::Kind::TouchDown, finger, at, palm);
}

void Harness::touchMove(const std::string& path, std::int64_t finger)
{
    touchMoveTo(centreOf(path), finger);
}

void Harness::touchMoveTo(ui::Point at, std::int64_t finger)
{
    if (!fingers_.contains(finger))
        throw Error("Finger " + std::to_string(finger) + " is not on the screen");
    fingers_[finger] = at;
    backend_.postTouch(ui::InputEvent::Kind::TouchMove, finger, at);
}

void Harness::touchUp(std::int64_t finger)
{
    const auto found = fingers_.find(finger);
    if (found == fingers_.end())
        throw Error("Finger " + std::to_string(finger) + " is not on the screen");
    // The last position is copied out first, because erasing the entry invalidates the iterator
    // that leads to it.
    const ui::Point at = found->second;
    fingers_.erase(found);
    backend_.postTouch(ui::InputEvent::Kind::TouchUp, finger, at);
}

void Harness::tap(const std::string& path, std::int64_t finger)
{
    touchDown(path, finger);
    touchUp(finger);
}

void Harness::sendMessage(ui::MessageKind kind, int key)
{
    ui::InputEvent event{.kind = ui::InputEvent::Kind::Message};
    event.message.kind = kind;
    event.message.key = key;
    post(event);
}

void Harness::advance(std::uint64_t ms)
{
    backend_.advance(ms);
}

void Harness::awaitBackgroundWork()
{
    backend_.awaitWake(std::chrono::seconds(60));
}

std::optional<int> Harness::exitCode() const
{
    if (running())
        return std::nullopt;
    return exitCode_;
}

bool Harness::messageBoxShowing()
{
    // Only the active window counts, and nothing is read through app_ once the program has ended.
    const ui::Window* active = app_ && running() ? app_->activeWindow() : nullptr;
    return active && active->className() == ui::MessageBoxWindow::windowClass && active->visible();
}

void Harness::dismissMessageBox()
{
    if (!messageBoxShowing())
        throw Error("No message box is showing");
    ui::Window& box = *app_->activeWindow();
    ui::Control* ok = box.find("btnOK");
    const ui::Rect screen = box.screenBounds();
    pressAt({screen.left + ok->left() + ok->width() / 2, screen.top + ok->top() + ok->height() / 2});
    releaseAt({screen.left + ok->left() + ok->width() / 2, screen.top + ok->top() + ok->height() / 2});
}

void Harness::quit()
{
    post({.kind = ui::InputEvent::Kind::Quit});
}

void Harness::passParentalLock()
{
    if (window("TForm3").visible())
        click("TForm3.Label4");
    // Each label's tag is the number to sort by. With tags 7, 3, 9 and 5 on lblLock1 to lblLock4,
    // the presses go to lblLock2, lblLock4, lblLock1 and lblLock3.
    std::vector<std::pair<std::int32_t, std::string>> numbers;
    for (const char* label : {"lblLock1", "lblLock2", "lblLock3", "lblLock4"})
        numbers.emplace_back(state(label).tag, label);
    std::sort(numbers.begin(), numbers.end());
    // The last press may end the program (Exit, Help): then there is nothing to release on.
    for (const auto& [number, label] : numbers) {
        press(label);
        if (running())
            release(label);
    }
}

void Harness::pressThroughTheLock(const std::string& command)
{
    press(command);
    // running() is asked first because state() throws once the command has ended the program.
    if (running() && state("lblLock").visible)
        passParentalLock();
}

} // namespace tg::test
