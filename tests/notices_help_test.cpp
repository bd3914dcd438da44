// The two notices and the Help command: what the notices show, how their
// check boxes are kept, and the Help command's order of lock, notice, help page
// and end.
#include "app/main_window.h"
#include "app/program.h"
#include "safety/notices.h"
#include "tests/board_play.h"
#include "tests/harness.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace tg::test {
namespace {

// Both notices are expected with this one color on Panel2, so a change to their shared style is
// made here once.
constexpr ui::Color noticeColor = ui::Color::rgb(185, 183, 200);

// An installation with its help page.
HarnessOptions withHelpPage(HarnessOptions options = {})
{
    // The capture takes over the earlier hook before the assignment replaces it, so hooks stack:
    // withHelpPage(withValues(...)) first runs the hook that withValues set, if there is one, and
    // then adds the page.
    options.prepare = [before = std::move(options.prepare)](SettingsStore& store, const std::filesystem::path& install) {
        // Options without a hook hold an empty std::function, and calling that would throw.
        if (before)
            before(store, install);
        // The folder has to come first, because an ofstream creates no folders and would fail
        // without a word. The temporary stream closes at the end of its statement, so the page is
        // complete on disk when the hook returns.
        std::filesystem::create_directories(install / "Help");
        std::ofstream(install / "Help" / "tghelp.html") << "<html><body>Help</body></html>\n";
    };
    return options;
}

// Reads the store itself and not a window's check box, so a test can tell a value that was written
// from one that only shows. Tests also call it after the program has ended.
bool storedBool(Harness& h, const std::string& name)
{
    RegistryKey key(h.store(), settingsKey);
    const bool value = key.readBool(name);
    key.close();
    return value;
}

// Press and release; a press that ends the program has no release.
void tap(Harness& h, const std::string& control)
{
    h.press(control);
    if (h.running())
        h.release(control);
}

// Passes the lock by tapping the four labels from the lowest tag to the highest. With tags 7, 2, 9
// and 4 on lblLock1 to lblLock4, the order is lblLock2, lblLock4, lblLock1, lblLock3. It taps and
// does not click, because the last number can end the program, as when Help follows without its
// notice.
void clickLockInOrder(Harness& h)
{
    std::vector<std::pair<std::int32_t, std::string>> numbers;
    for (const char* label : {"lblLock1", "lblLock2", "lblLock3", "lblLock4"})
        numbers.emplace_back(h.state(label).tag, label);
    // Pairs compare by number first and by label name second, so the tag decides the order.
    std::sort(numbers.begin(), numbers.end());
    for (const auto& [number, label] : numbers)
        tap(h, label);
}

TEST(Notices, BothShareOneLayoutWithTheirOwnTextsAndStyle)
{
    Harness h;
    // Holds just what may differ between the two notices. What they share is written out in the
    // loop below, so a notice that strays from the common layout fails there under its window's
    // name.
    struct Expected {
        const char* window;
        bool stayOnTop;
        const char* heading;
        ui::Point headingAt;
        const char* body;
        ui::Rect bodyBounds;
        ui::Alignment bodyAlignment;
        const char* checkBox;
        const char* setting;
    };
    const Expected notices[] = {
        {"TForm3", true, "Parental Lockout", {112, 8},
         "The button you have clicked currently has Parental Lockout enabled.  You will now see 4 numbered buttons in the upper "
         "right corner of your screen.  Click the numbers in order from lowest to highest to proceed.",
         {16, 48, 305, 57}, ui::Alignment::Left, "Show this message in the future", "Warning"},
        {"TForm4", false, "Help", {149, 8}, "The program will now Exit and the Help will Open.", {16, 56, 305, 25},
         ui::Alignment::Center, "Show this warning in the future", "WarningHelp"},
    };
    for (const Expected& e : notices) {
        SCOPED_TRACE(e.window);
        const std::string w = std::string(e.window) + ".";
        // A cast to a reference throws when the window is of another type, so a wrong class fails
        // the test here and not later through a null pointer.
        auto& notice = dynamic_cast<NoticeWindow&>(h.window(e.window));
        EXPECT_FALSE(notice.visible());
        EXPECT_EQ(notice.settingName(), e.setting);
        EXPECT_TRUE(notice.borderNone());
        EXPECT_EQ(notice.stayOnTop(), e.stayOnTop);
        EXPECT_EQ(notice.clientSize(), (ui::Size{350, 210}));
        // The notice is centered on the point 400, 300: 225 + 350 / 2 = 400 and 195 + 210 / 2 =
        // 300, the middle of an 800 by 600 area.
        EXPECT_EQ(notice.screenBounds(), (ui::Rect{225, 195, 350, 210}));
        EXPECT_EQ(h.control(w + "Panel1").bounds(), (ui::Rect{0, 0, 350, 210}));
        EXPECT_EQ(h.state(w + "Panel1").color, ui::colors::black);
        // Panel2 sits one pixel inside Panel1 on each side (1 + 348 = 349 of 350, 1 + 208 = 209 of
        // 210), which leaves the black panel showing as a thin frame.
        EXPECT_EQ(h.control(w + "Panel2").bounds(), (ui::Rect{1, 1, 348, 208}));
        EXPECT_EQ(h.state(w + "Panel2").color, noticeColor);
        EXPECT_EQ(h.state(w + "Label1").caption, e.heading);
        // Only the heading's top left corner is compared; its width and height are left open.
        EXPECT_EQ(h.control(w + "Label1").bounds().origin(), e.headingAt);
        EXPECT_EQ(h.control(w + "Label1").font(), (ui::Font{.family = "MS Sans Serif", .height = -13, .bold = true}));
        EXPECT_EQ(h.state(w + "Label2").caption, e.body);
        EXPECT_EQ(h.control(w + "Label2").bounds(), e.bodyBounds);
        EXPECT_EQ(h.control(w + "Label2").font(), (ui::Font{.family = "MS Sans Serif", .height = -11}));
        EXPECT_TRUE(h.get<ui::Label>(w + "Label2").wordWrap());
        EXPECT_EQ(h.get<ui::Label>(w + "Label2").alignment(), e.bodyAlignment);
        EXPECT_EQ(h.state(w + "Label4").caption, "Click anywhere to Close");
        EXPECT_EQ(h.control(w + "Label4").bounds(), (ui::Rect{16, 128, 313, 17}));
        EXPECT_EQ(h.control(w + "Label4").font(),
                  (ui::Font{.family = "MS Sans Serif", .height = -13, .bold = true, .color = ui::colors::white}));
        EXPECT_EQ(h.get<ui::Label>(w + "Label4").alignment(), ui::Alignment::Center);
        EXPECT_EQ(h.state(w + "chkWarning").caption, e.checkBox);
        EXPECT_EQ(h.control(w + "chkWarning").bounds(), (ui::Rect{16, 176, 177, 17}));
        EXPECT_EQ(h.state(w + "chkWarning").checked, true);
    }
}

TEST(Notices, EachCheckBoxIsReadFromItsOwnValueWhenTheWindowIsBuilt)
{
    for (const int warning : {0, 1}) {
        for (const int help : {0, 1}) {
            SCOPED_TRACE(std::to_string(warning) + " " + std::to_string(help));
            // The two mixed pairs matter most: with Warning 0 and WarningHelp 1, a notice that
            // read the other one's value would show the opposite state. Each pair gets a new
            // Harness because the boxes are read when the windows are built.
            Harness h(withValues({{"Warning", warning}, {"WarningHelp", help}}));
            EXPECT_EQ(h.state("TForm3.chkWarning").checked, warning == 1);
            EXPECT_EQ(h.state("TForm4.chkWarning").checked, help == 1);
        }
    }
    // Stored as any other non-zero number, the value still reads as checked.
    Harness h(withValues({{"Warning", 7}}));
    EXPECT_EQ(h.state("TForm3.chkWarning").checked, true);
}

TEST(Notices, AMissingOrMistypedValueStopsTheStartNamingIt)
{
    for (const char* name : {"Warning", "WarningHelp"}) {
        for (const bool mistyped : {false, true}) {
            SCOPED_TRACE(std::string(name) + (mistyped ? " as text" : " missing"));
            // With the installer's settings left out, the hook writes the values itself and can
            // leave out exactly the one under test. InstallPath and the other seven values are
            // written as usual, so the message can be tied to that one name.
            Harness h({.installerSettings = false, .prepare = [&](SettingsStore& store, const std::filesystem::path& install) {
                           RegistryKey key(store, settingsKey);
                           key.writeString("InstallPath", install.string());
                           for (const char* value : {"Ani", "Sound", "Keyboard", "Lock", "HallOfFame", "DelHS", "Warning", "WarningHelp"})
                               if (value != std::string(name))
                                   key.writeInteger(value, value == std::string("DelHS") ? 0 : 1);
                           // The text "1" has the right content but the wrong type, so this case
                           // passes only if the type of the value counts.
                           if (mistyped)
                               key.writeString(name, "1");
                           key.close();
                       }});
            ASSERT_TRUE(h.messageBoxShowing());
            // The quotation marks are part of the search. A bare Warning would also be found in a
            // message about WarningHelp, and the two cases could not be told apart.
            EXPECT_NE(h.messageBoxes().at(0).text.find(std::string("\"") + name + "\""), std::string::npos)
                << h.messageBoxes().at(0).text;
            // The program ends only after the box is dismissed, so the exit code is checked after
            // that.
            h.dismissMessageBox();
            EXPECT_FALSE(h.running());
            EXPECT_EQ(h.exitCode(), exitStartFailed);
            // The keys locked by the Options window are given back.
            EXPECT_FALSE(h.systemKeys().locked());
        }
    }
}

TEST(Notices, APressAnywhereButOnTheCheckBoxDismissesTheNoticeAndTheBoxOnlyToggles)
{
    const char* anywhere[] = {"Panel1", "Panel2", "Label1", "Label2", "Label4"};
    for (const char* place : anywhere) {
        // Five places with two buttons make ten runs, each with its own Harness, because a
        // dismissed notice has already moved on to the lock numbers.
        for (const auto button : {ui::MouseButton::Left, ui::MouseButton::Right}) {
            SCOPED_TRACE(place);
            Harness h;
            h.press("imgOptions");
            ASSERT_TRUE(h.window("TForm3").visible());
            EXPECT_EQ(h.app().activeWindow(), &h.window("TForm3"));
            // The check box toggles with clicks and leaves the notice up.
            h.click("TForm3.chkWarning");
            // Two toggles bring the box back to checked, and the notice must still be up after
            // both; only then does the press under test follow.
            EXPECT_EQ(h.state("TForm3.chkWarning").checked, false);
            h.click("TForm3.chkWarning");
            EXPECT_EQ(h.state("TForm3.chkWarning").checked, true);
            EXPECT_TRUE(h.window("TForm3").visible());
            if (std::string(place) == "Panel1") {
                // The frame: the notice's top left pixel.
                const ui::Rect bounds = h.window("TForm3").screenBounds();
                // Panel2 covers Panel1 except for the one-pixel frame, so this press is aimed by
                // screen position. The top left pixel belongs to the frame.
                h.pressAt({bounds.left, bounds.top}, button);
            } else {
                h.press(std::string("TForm3.") + place, button);
            }
            EXPECT_FALSE(h.window("TForm3").visible());
            EXPECT_TRUE(h.state("lblLock").visible) << "the numbers wait once the notice is gone";
        }
    }
}

TEST(Notices, DismissingStoresTheCheckBoxAtOnceAndAClearedNoticeStaysAwayAfterARestart)
{
    struct Case {
        const char* what;
        const char* window;
        const char* setting;
        const char* command;
    };
    const Case cases[] = {
        {"the lockout notice", "TForm3", "Warning", "imgOptions"},
        {"the help notice", "TForm4", "WarningHelp", "imgHelp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string w = std::string(c.window) + ".";
        // The help notice comes without the lock in front; the lockout notice needs the lock.
        const std::int32_t lock = std::string(c.window) == "TForm3" ? 1 : 0;
        // Both cases get the help page, though only the second opens it. The lock value decides
        // which notice the command meets first: On leads to TForm3, Off takes Help straight to
        // TForm4.
        Harness first(withHelpPage(withValues({{"Lock", lock}})));
        first.press(c.command);
        ASSERT_TRUE(first.window(c.window).visible());
        // Left checked: dismissing writes it all the same.
        tap(first, w + "Label2");
        EXPECT_TRUE(storedBool(first, c.setting));
        // The two cases part here. After the lockout notice the program runs on, so the same
        // Harness goes through the lock, back from the Options window and to the command again.
        // After the help notice the program has ended, so a second Harness is needed to clear the
        // box.
        if (std::string(c.window) == "TForm3") {
            clickLockInOrder(first);
            first.click("TForm2.imgBack");
            first.press(c.command);
            ASSERT_TRUE(first.window(c.window).visible());
        } else {
            ASSERT_FALSE(first.running()) << "Help ended the program";
            Harness again(withHelpPage(withValues({{"Lock", 0}})));
            again.press(c.command);
            ASSERT_TRUE(again.window(c.window).visible());
            again.click(w + "chkWarning");
            tap(again, w + "Label4");
            EXPECT_FALSE(storedBool(again, c.setting)) << "written at once, before the program ends";
            // The steps below need a running program, and Help has just ended this one.
            continue;
        }
        first.click(w + "chkWarning");
        first.click(w + "Label4");
        EXPECT_FALSE(first.window(c.window).visible());
        // Written at once, while the program runs on.
        EXPECT_TRUE(first.running());
        EXPECT_FALSE(storedBool(first, c.setting));
        clickLockInOrder(first);
        first.click("TForm2.imgBack");
        first.press(c.command);
        // With the notice cleared, the same command must go straight to the numbers: clearing the
        // box removes the message, not the lock.
        EXPECT_FALSE(first.window(c.window).visible());
        EXPECT_TRUE(first.state("lblLock").visible) << "the numbers show without the notice";
        first.quit();
    }
    // After a restart the cleared notices stay away.
    Harness h(withHelpPage(withValues({{"Warning", 0}, {"WarningHelp", 0}, {"Lock", 1}})));
    // The restart is played by a new Harness that begins with both values at 0; it does not reuse
    // the store written above. The lock is On, so this one command passes the places where both
    // notices would have appeared.
    h.press("imgHelp");
    EXPECT_FALSE(h.window("TForm3").visible());
    clickLockInOrder(h);
    EXPECT_FALSE(h.running()) << "Help opened the page and ended without its notice";
    EXPECT_EQ(h.shell().opened.size(), 1u);
}

TEST(Notices, AStoreThatCannotBeWrittenStillLetsTheNoticeCloseAndSaysWhy)
{
    Harness h;
    h.press("imgExit");
    ASSERT_TRUE(h.window("TForm3").visible());
    // A folder where the store's file was: it can no longer be opened.
    std::filesystem::remove(h.settingsFile());
    // A folder under the file's name makes opening fail for any account, while taking away write
    // permission would not stop an administrator.
    std::filesystem::create_directory(h.settingsFile());
    h.click("TForm3.Label4");
    EXPECT_FALSE(h.window("TForm3").visible());
    ASSERT_TRUE(h.messageBoxShowing());
    EXPECT_NE(h.messageBoxes().at(0).text.find(h.settingsFile().string()), std::string::npos) << h.messageBoxes().at(0).text;
    h.dismissMessageBox();
    // The failed write costs only the stored value: the notice has closed, the box has named the
    // file, and the command still goes on to its lock.
    EXPECT_TRUE(h.state("lblLock").visible);
}

TEST(Help, TheLockThenTheNoticeThenThePageThenTheEnd)
{
    Harness h(withHelpPage());
    // Picks a size so that the shutdown has something to store: rbFour deals 16 cells, and the
    // last check reads the value named 16.
    h.click("rbFour");
    h.press("imgHelp");
    // The lock first, with its notice.
    ASSERT_TRUE(h.window("TForm3").visible());
    EXPECT_FALSE(h.window("TForm4").visible());
    h.click("TForm3.Label4");
    clickLockInOrder(h);
    // Then the help notice; the page is not open yet.
    ASSERT_TRUE(h.running());
    ASSERT_TRUE(h.window("TForm4").visible());
    EXPECT_TRUE(h.shell().opened.empty());
    // Dismissing this notice opens the page and ends the program within the press, so a plain
    // click would go on to a release with nothing left to receive it.
    tap(h, "TForm4.Label1");
    // Then the page, at the installation folder joined with Help/tghelp.html, and the end.
    EXPECT_EQ(h.shell().opened, std::vector<std::filesystem::path>{h.installFolder() / "Help" / "tghelp.html"});
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.exitCode(), 0);
    EXPECT_TRUE(h.messageBoxes().empty());
    EXPECT_TRUE(storedBool(h, "16")) << "the shutdown saved the settings";
}

TEST(Help, AFailedLockShowsNeitherNoticeNorPageAndTheGameGoesOn)
{
    // With Warning at 0 the numbers appear at once, and no notice has to be dismissed before they
    // are clicked.
    Harness h(withHelpPage(withValues({{"Warning", 0}})));
    h.press("imgHelp");
    std::vector<std::pair<std::int32_t, std::string>> numbers;
    for (const char* label : {"lblLock1", "lblLock2", "lblLock3", "lblLock4"})
        numbers.emplace_back(h.state(label).tag, label);
    // Sorting through reverse iterators leaves the highest number first, for example 9, 7, 4, 2,
    // so the very first click already breaks the required order.
    std::sort(numbers.rbegin(), numbers.rend());
    for (const auto& [number, label] : numbers)
        h.click(label);
    EXPECT_TRUE(h.running());
    EXPECT_FALSE(h.window("TForm4").visible());
    EXPECT_TRUE(h.shell().opened.empty());
}

TEST(Help, AMissingPageOrAFailingOpenerIsSaidInTheGamesBoxThenTheGameEnds)
{
    struct Case {
        const char* what;
        bool page;
        // What the opener does with the page.
        std::function<void(RecordingShell&, const std::filesystem::path&)> opener;
        // How many requests the shell must have recorded. A missing page is noticed before the
        // shell is asked, hence 0; in the other two cases the request is recorded although it
        // fails, hence 1.
        std::size_t opened;
        // Besides the page's path, what the message says.
        std::string reason;
    };
    const Case cases[] = {
        {"the page is missing", false, [](RecordingShell&, const std::filesystem::path&) {}, 0, "is missing"},
        {"no opener can be started", true, [](RecordingShell& s, const std::filesystem::path&) { s.fails = true; }, 1,
         "No application could be started"},
        {"the opener starts and fails",
         true,
         [](RecordingShell& s, const std::filesystem::path& page) {
             // This text starts with the page's path because the checks below look for both the
             // path and the reason in the one message.
             s.openerFailure = "The file " + page.string() +
                               " could not be opened: xdg-open ended with status 3 (no application to open it with was found)";
         },
         1,
         "status 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the lock and the help notice both off, the press on Help leads directly to the
        // page, and the only box that can follow is the one under test.
        const HarnessOptions lockOff = withValues({{"Lock", 0}, {"WarningHelp", 0}});
        Harness h(c.page ? withHelpPage(lockOff) : lockOff);
        // The opener is set up after the Harness is built, since the shell and the installation
        // folder come from it, but before Help is pressed.
        c.opener(h.shell(), h.installFolder() / "Help" / "tghelp.html");
        h.click("rbSix");
        h.press("imgHelp");
        // The parent, who passed the lock, reads why in the game's own box before the game ends.
        ASSERT_TRUE(h.running());
        ASSERT_TRUE(h.messageBoxShowing());
        EXPECT_TRUE(h.window("TForm1").visible()) << "the game still covers the screen";
        EXPECT_EQ(h.shell().opened.size(), c.opened);
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        const std::string text = h.messageBoxes()[0].text;
        EXPECT_NE(text.find((h.installFolder() / "Help" / "tghelp.html").string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        h.dismissMessageBox();
        EXPECT_FALSE(h.running());
        // A page that could not be shown still counts as a normal end: the exit code is 0, not
        // exitStartFailed, and the chosen size is saved.
        EXPECT_EQ(h.exitCode(), 0);
        EXPECT_TRUE(storedBool(h, "36"));
    }
}

TEST(Help, AnOpenerStillRunningAfterTheWaitIsShowingThePageAndTheGameEnds)
{
    Harness h(withHelpPage(withValues({{"Lock", 0}, {"WarningHelp", 0}})));
    // The shell accepts the request but never reports how it ended, so only the time limit can
    // finish the wait.
    h.shell().answers = false;
    h.press("imgHelp");
    ASSERT_EQ(h.shell().opened.size(), 1u);
    // The game waits for the opener's answer, playing on meanwhile.
    EXPECT_TRUE(h.running());
    // 4,900 ms and then 100 ms more make the full 5,000. The game must still run at the first
    // point and be gone at the second, without a message, since silence counts as the page being
    // shown.
    h.advance(4'900);
    EXPECT_TRUE(h.running());
    h.advance(100);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.exitCode(), 0);
    EXPECT_TRUE(h.messageBoxes().empty());
}

// While the game waits for the opener, the child plays on, and neither Help
// again nor Options nor Exit can be entered, with the lock On or Off: the wait
// ends 5 s after the one Help, as its own.
TEST(Help, DuringTheOpenersWaitTheGamePlaysOnAndNoGuardedCommandCanBeEntered)
{
    for (const int lock : {0, 1})
        for (const char* command : {"imgHelp", "imgOptions", "imgExit"}) {
            SCOPED_TRACE(std::string(command) + (lock ? " with the lock On" : " with the lock Off"));
            Harness h(withHelpPage(withValues({{"Lock", lock}, {"Warning", 0}, {"WarningHelp", 0}, {"Ani", 0}})));
            h.shell().answers = false;
            h.pressThroughTheLock("imgHelp");
            h.release("imgHelp");
            // Taken right after Help was asked for, as the zero point from which the end of the
            // wait is measured below.
            const std::uint64_t asked = h.now();
            ASSERT_EQ(h.shell().opened.size(), 1u);
            ASSERT_TRUE(h.running());

            // A turn: two cards up, judged a second later.
            const int triesBefore = h.form().tries;
            // Cells 1 and 2 are turned without a look at their faces: a try is counted whether or
            // not they match.
            h.click(cellName(4, 1));
            h.click(cellName(4, 2));
            EXPECT_TRUE(faceUp(h, cellName(4, 1)));
            EXPECT_TRUE(faceUp(h, cellName(4, 2)));
            h.advance(1000);
            EXPECT_EQ(h.form().tries, triesBefore + 1) << "the turn was judged";

            h.click(command);
            EXPECT_TRUE(h.running()) << "the game ended at once";
            EXPECT_FALSE(h.state("lblLock").visible) << "the lock stood in front of a second command";
            EXPECT_FALSE(h.window("TForm2").visible()) << "the Options window opened";
            EXPECT_EQ(h.shell().opened.size(), 1u) << "a second Help asked for the page";
            EXPECT_TRUE(h.messageBoxes().empty());

            // Stops one millisecond short of the limit. If the clock has moved only by the 1,000
            // ms above, this advances 3,999, and the single millisecond that follows reaches
            // 5,000. A second Help that restarted the wait would leave the game running there. The
            // sum is unsigned, so the clock must not yet be past that point.
            h.advance(asked + 5000 - 1 - h.now());
            EXPECT_TRUE(h.running()) << "the wait ended early";
            h.advance(1);
            EXPECT_FALSE(h.running());
            EXPECT_EQ(h.exitCode(), 0);
            EXPECT_TRUE(h.messageBoxes().empty());
        }
}

// The desktop's opener gets the page's path as one argument, whatever the
// installation folder's name holds.
class HelpOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        // The skip returns from SetUp at once and leaves bin_ empty, which is the sign TearDown
        // goes by.
        GTEST_SKIP() << "the desktop's opener here is Linux's xdg-open; Windows hands the page to the shell's default browser";
#endif
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        bin_ = std::filesystem::temp_directory_path() / ("tilegrove-opener-" + std::to_string(::getpid()));
        std::filesystem::create_directories(bin_);
        record_ = bin_ / "arguments";
        // This xdg-open writes each argument it receives on a line of its own, so a path broken up
        // at its blanks would show as several lines.
        std::ofstream(bin_ / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record_.string()
                                         << "'\n";
        // A file made by an ofstream is not executable, and without that right the script could
        // not be started by name.
        std::filesystem::permissions(bin_ / "xdg-open", std::filesystem::perms::owner_all);
        // getenv gives null for a variable that is not set, which a string must not be built from.
        // The value is copied before PATH changes, because the pointer may not outlive the change.
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The test's folder goes in front, so its xdg-open is found before one installed on the
        // system.
        setEnvironment("PATH", bin_.string() + ":" + savedPath_);
    }
    void TearDown() override
    {
        // After a skip nothing was set up. Going on would overwrite PATH with the empty
        // savedPath_.
        if (bin_.empty())
            return;
        setEnvironment("PATH", savedPath_);
        std::filesystem::remove_all(bin_);
    }

    std::filesystem::path bin_;
    std::filesystem::path record_;
    std::string savedPath_;
};

TEST_F(HelpOpenerTest, ThePathIsOneArgumentEvenWithQuotesBlanksAndSemicolons)
{
    // Declared before the Harness because the hook fills it by reference while the Harness is
    // being built, and the checks below still need it.
    std::filesystem::path tricky;
    Harness h({.prepare =
                   [&](SettingsStore& store, const std::filesystem::path& install) {
                       // An installation folder whose name would be commands on a shell's command line.
                       tricky = install.parent_path() / "Tile \"grove\" it's; touch pwned; $(id)";
                       // Makes the outer folder together with Help, which the link on the next
                       // line needs. The link lends the renamed installation the original's Bin
                       // without copying it.
                       std::filesystem::create_directories(tricky / "Help");
                       std::filesystem::create_directory_symlink(install / "Bin", tricky / "Bin");
                       std::ofstream(tricky / "Help" / "tghelp.html") << "<html></html>\n";
                       RegistryKey key(store, settingsKey);
                       key.writeString("InstallPath", tricky.string());
                       key.writeInteger("Lock", 0);
                       key.writeInteger("WarningHelp", 0);
                       key.close();
                   },
               .shell = std::make_shared<DesktopShell>()});
    // Confirms that the game took the renamed folder; otherwise the checks below would say nothing
    // about its name.
    ASSERT_EQ(h.form().installPath, tricky.string());
    h.press("imgHelp");
    // The opener's answer comes from the thread that waits for it to end.
    h.awaitBackgroundWork();
    EXPECT_FALSE(h.running());
    std::ifstream in(record_);
    std::stringstream arguments;
    arguments << in.rdbuf();
    // One line holding the whole path proves a single argument: a split would add line breaks, and
    // a shell that read the name would have dropped its quotation marks.
    EXPECT_EQ(arguments.str(), (tricky / "Help" / "tghelp.html").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(tricky / "Help" / "pwned"));
    // Had the name been run as commands, touch would have left this file in the current folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(h.messageBoxes().empty());
}

TEST_F(HelpOpenerTest, AnOpenerThatEndsWithAFailureIsSaidInTheGamesBox)
{
    // As xdg-open ends on a desktop where nothing opens web pages.
    std::ofstream(bin_ / "xdg-open", std::ios::trunc)
        << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
    // SetUp's script was overwritten in place, which keeps its permission to run, so it needs no
    // second call to set it. The page exists here too, so the failure can come only from the
    // opener.
    Harness h(withHelpPage({.prepare =
                                [](SettingsStore& store, const std::filesystem::path&) {
                                    RegistryKey key(store, settingsKey);
                                    key.writeInteger("Lock", 0);
                                    key.writeInteger("WarningHelp", 0);
                                    key.close();
                                },
                            .shell = std::make_shared<DesktopShell>()}));
    h.press("imgHelp");
    h.awaitBackgroundWork();
    ASSERT_TRUE(h.messageBoxShowing());
    const std::string text = h.messageBoxes().at(0).text;
    // The script prints other words and returns just the number 3, so the explanation in brackets
    // has to come from the game's side.
    EXPECT_NE(text.find("xdg-open ended with status 3 (no application to open it with was found)"), std::string::npos)
        << text;
    h.dismissMessageBox();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.exitCode(), 0);
}

} // namespace
} // namespace tg::test
