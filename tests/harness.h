#pragma once
// The test harness: the real program on the headless backend, with a
// temporary settings store and installation folder, the virtual clock and a
// seeded generator. Tests find any control of any window by name, press,
// release and move the mouse on it, advance time and read what it shows.
// See tests/README.md.
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/headless/headless_backend.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/system_keys.h"
#include "store/settings_store.h"
#include "ui/application.h"
#include "ui/controls.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tg {
class TForm1;
}

namespace tg::test {

// Keeps every document the program asks the desktop to open, in order, and
// answers as the test says: opened (by default); with `fails` no opener can be
// started, as on a desktop without one; with `openerFailure` the opener starts
// and answers that it failed; with `answers` false it runs on without an
// answer, as an opener does that shows the page in its foreground.
class RecordingShell : public Shell {
public:
    std::unique_ptr<OpenerWatch> openDocument(const std::filesystem::path& file, Answer answer) override
    {
        opened.push_back(file);
        if (fails)
            throw Error("No application could be started to open " + file.string());
        if (answers)
            answer(openerFailure);
        return std::make_unique<OpenerWatch>();
    }
    std::vector<std::filesystem::path> opened;
    bool fails = false;
    std::optional<std::string> openerFailure;
    bool answers = true;
};

struct HarnessOptions {
    // Calendar time at start-up: the program seeds its generator with it.
    std::int64_t calendarSeconds = 1'700'000'000;
    // Local time of day at start-up, as a fraction of a day.
    double timeOfDay = 0.5;
    // The installation folder gets every card pack the build made ("BG.zip",
    // "Set1.zip", ...) but these.
    std::set<std::string> leaveOutPacks;
    // Whether the settings an installation writes are there before the first
    // start; without them the program writes them itself.
    bool installerSettings = true;
    // Runs last before the program starts: more settings, damaged packs...
    std::function<void(SettingsStore& store, const std::filesystem::path& installFolder)> prepare;
    // What opens documents (the help page); by default a RecordingShell the
    // test reads through shell().
    std::shared_ptr<Shell> shell;
    // The family's photo folder of My pictures; none by default.
    std::filesystem::path picturesFolder;
    // The size of the screen the program runs on: its texts are measured as
    // the SDL backend measures them there (backend().canvas() says where the
    // canvas lies on it). None by default: texts measured unscaled.
    std::optional<ui::Size> screen;
};

// The options with these values stored over the installation's, after the
// options' own preparation. A test of something else that ends the program
// by a close request needs {"Keyboard", 0} (with the keyboard Off the request
// is ignored); one that wants Options, Help or Exit at once needs {"Lock", 0}.
HarnessOptions withValues(std::map<std::string, std::int32_t> values, HarnessOptions options = {});

// Writes the settings an installation writes, for an installation in that folder.
void writeInstallerSettings(SettingsStore& store, const std::filesystem::path& installFolder);
// The card packs the build made.
std::filesystem::path builtCardPacks();

// What a control shows, read in one go.
struct ControlState {
    bool visible = false;
    bool enabled = false;
    std::string caption;
    std::optional<bool> checked;
    ui::Color color;
    ui::Color fontColor;
    std::int32_t tag = 0;
    std::string pictureSource; // empty when no picture
    int pictureId = 0;
    std::string pictureName;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    bool running() const;
    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& installFolder() const { return installFolder_; }
    const std::filesystem::path& settingsFile() const { return settingsFile_; }
    SettingsStore& store() { return *store_; }
    // Every message the program showed in a message box, in order.
    std::vector<RecordedMessageBox> messageBoxes() const { return backend_.messageBoxes(); }
    // Whether a message box is the active window now, and clicking its OK button.
    bool messageBoxShowing();
    void dismissMessageBox();
    // The program's exit code once it has ended.
    std::optional<int> exitCode() const;
    HeadlessBackend& backend() { return backend_; }
    // Every sound the program played, by resource name, in order.
    const std::vector<std::string>& soundsPlayed() const { return sound_.played; }
    // Every request to the sound player in order: "CLICK2", "say Set1/105", "after speech SMATCH1".
    const std::vector<std::string>& soundEvents() const { return sound_.events; }
    // The card names said, with their recordings.
    const std::vector<SoundClip>& namesSpoken() const { return sound_.spoken; }
    // Every request to lock (true) or unlock (false) the system's key combinations, in order.
    const RecordingSystemKeys& systemKeys() const { return *systemKeys_; }
    // The same, to set what the desktop answers about the lockdown (`answer`).
    RecordingSystemKeys& systemKeys() { return *systemKeys_; }
    // Every document the program asked to open (unless HarnessOptions::shell replaced the recorder).
    RecordingShell& shell() { return *shell_; }
    std::uint64_t now() const { return clock_.monotonicMs(); }

    ui::Application& app();
    // The main window, with the game's state.
    TForm1& form();
    ui::Window& window(const std::string& className);
    // A control by name: "Name" searches the main window, "TForm2.Name" a given window.
    ui::Control& control(const std::string& path);
    template <class T> T& get(const std::string& path)
    {
        auto* found = dynamic_cast<T*>(&control(path));
        if (!found)
            throw Error("The control " + path + " is of another kind");
        return *found;
    }
    ControlState state(const std::string& path);
    // Where a control's centre lies on the screen.
    ui::Point centreOf(const std::string& path);

    void press(const std::string& path, ui::MouseButton button = ui::MouseButton::Left);
    void release(const std::string& path, ui::MouseButton button = ui::MouseButton::Left);
    // Press and release on the control.
    void click(const std::string& path, ui::MouseButton button = ui::MouseButton::Left);
    void move(const std::string& path);
    void pressAt(ui::Point at, ui::MouseButton button = ui::MouseButton::Left);
    void releaseAt(ui::Point at, ui::MouseButton button = ui::MouseButton::Left);
    void moveTo(ui::Point at);
    // Fingers on a touch screen, each by its number: down on a control's
    // centre (or a point), moved, and lifted where it last was. `palm` posts
    // the contact as large as a palm, as some devices report it.
    void touchDown(const std::string& path, std::int64_t finger = 1, bool palm = false);
    void touchDownAt(ui::Point at, std::int64_t finger = 1, bool palm = false);
    void touchMove(const std::string& path, std::int64_t finger = 1);
    void touchMoveTo(ui::Point at, std::int64_t finger = 1);
    void touchUp(std::int64_t finger = 1);
    // A finger down and up at once on the control's centre.
    void tap(const std::string& path, std::int64_t finger = 1);
    // A request from outside to the active window (close, minimise, a key...).
    void sendMessage(ui::MessageKind kind, int key = 0);
    void advance(std::uint64_t ms);
    // Waits for a worker of the program (the reading of My pictures) to post its
    // result, then lets the program handle it; an error after 60 s of real time.
    void awaitBackgroundWork();
    // Ends the session the way a logout does; the program runs its shutdown.
    void quit();
    // The parental lock showing: dismisses the lockout notice if it shows, then
    // clicks the four numbers from low to high.
    void passParentalLock();
    // Presses a guarded command (imgOptions, imgHelp, imgExit) and passes the
    // lock when it stands in front of the command.
    void pressThroughTheLock(const std::string& command);

private:
    void post(ui::InputEvent event);

    std::filesystem::path folder_;
    std::filesystem::path installFolder_;
    std::filesystem::path settingsFile_;
    VirtualClock clock_;
    HeadlessBackend backend_;
    RecordingSound sound_;
    std::shared_ptr<RecordingSystemKeys> systemKeys_ = std::make_shared<RecordingSystemKeys>();
    std::shared_ptr<RecordingShell> shell_ = std::make_shared<RecordingShell>();
    std::optional<SettingsStore> store_;
    ui::Application* app_ = nullptr;
    std::optional<int> exitCode_;
    // Where each finger on the screen is.
    std::map<std::int64_t, ui::Point> fingers_;
};

} // namespace tg::test
