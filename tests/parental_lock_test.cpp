// The parental lock: the four numbered buttons in front of Options, Help and
// Exit, their numbers, the order that passes, and the wait that keeps the game
// playable.
#include "app/main_window.h"
#include "platform/random.h"
#include "tests/board_play.h"
#include "tests/harness.h"
#include "ui/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>

namespace tg::test {
namespace {

// Drives the lock through a Harness: a press on a command starts an attempt, the numbers are read
// from the labels' tags, and clicks in a chosen order end it. The arrays share one index, so entry
// i of discs and of numbers is the same button. The tests compare what the controls show with the
// main form's lockClicks and lockSequence, and with the window the command opens. An attempt takes
// four clicks before the commands are enabled again, so a test that starts several must finish
// each one first.
const std::array<std::string, 4> discs{"btnLock1", "btnLock2", "btnLock3", "btnLock4"};
const std::array<std::string, 4> numbers{"lblLock1", "lblLock2", "lblLock3", "lblLock4"};
const std::array<std::string, 3> commands{"imgOptions", "imgExit", "imgHelp"};

// Without the lockout notice, so that a command shows the numbers at once.
HarnessOptions lockWithoutNotice(std::map<std::string, std::int32_t> values = {})
{
    // Fills in the notice setting only where the caller gave none; a "Warning" passed in values is
    // kept.
    values.try_emplace("Warning", 0);
    return withValues(values);
}

bool lockShowing(Harness& h)
{
    // Looks at the instruction and all eight button controls. A false result proves that
    // everything is hidden, a true one only that at least one control still shows.
    bool any = h.state("lblLock").visible;
    for (std::size_t i = 0; i < 4; ++i)
        any = any || h.state(discs[i]).visible || h.state(numbers[i]).visible;
    return any;
}

std::array<std::int32_t, 4> lockNumbers(Harness& h)
{
    std::array<std::int32_t, 4> tags{};
    for (std::size_t i = 0; i < 4; ++i)
        tags[i] = h.state(numbers[i]).tag;
    return tags;
}

// Buttons 1 to 4 (0-based here) in the order of their numbers, lowest first.
std::array<std::size_t, 4> ascendingButtons(Harness& h)
{
    // Sorts button indexes by tag, not the tags themselves: tags {57, 12, 88, 30} give {1, 3, 0,
    // 2}. The numbers are distinct, so there is only one such order.
    const auto tags = lockNumbers(h);
    std::array<std::size_t, 4> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return tags[a] < tags[b]; });
    return order;
}

void expectIdle(Harness& h)
{
    EXPECT_FALSE(lockShowing(h));
    for (const auto& command : commands)
        EXPECT_TRUE(h.state(command).enabled) << command;
}

TEST(ParentalLock, EachAttemptDrawsFourDistinctNumbersFrom11To99AsTheGeneratorGivesThem)
{
    // Seeds whose first draws repeat a number are among them: the table covers the redraw.
    for (std::int64_t seed : {1'700'000'000LL, 1LL, 42LL, 86'400LL, 2'000'000'001LL}) {
        SCOPED_TRACE(seed);
        Harness h(lockWithoutNotice());
        std::set<std::int32_t> seen;
        // Counts repeated draws only: the loop adds one for each draw and takes one back for each
        // button, so a button that draws twice leaves a net 1.
        int redraws = 0;
        for (int attempt = 0; attempt < 40; ++attempt) {
            // The draw rule: r mod 89 + 11 for each button in turn, drawn again while it equals an earlier one.
            Random model = h.app().random();
            std::array<std::int32_t, 4> expected{};
            for (std::size_t i = 0; i < 4; ++i) {
                do {
                    // The remainder is 0 to 88, so the number is 11 to 99: a draw of 88 gives 99,
                    // and 89 wraps round to 11. The search covers only the buttons before i, so
                    // the first button is never redrawn and the zeros of later slots are not
                    // compared.
                    expected[i] = static_cast<std::int32_t>(model.next() % 89) + 11;
                    ++redraws;
                } while (std::find(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(i), expected[i]) !=
                         expected.begin() + static_cast<std::ptrdiff_t>(i));
                --redraws;
            }
            // The press draws from the application's generator, so the model had to be taken
            // before it to start from the same state.
            h.press("imgOptions");
            const auto tags = lockNumbers(h);
            EXPECT_EQ(tags, expected);
            EXPECT_EQ(std::set<std::int32_t>(tags.begin(), tags.end()).size(), 4u);
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_GE(tags[i], 11);
                EXPECT_LE(tags[i], 99);
                EXPECT_EQ(h.state(numbers[i]).caption, std::to_string(tags[i]));
                seen.insert(tags[i]);
            }
            // From the second attempt on, this also shows that a new attempt clears the sequence
            // left by the previous four clicks.
            EXPECT_EQ(h.form().lockSequence, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
            // Descending: the attempt fails and the next one draws anew.
            const auto order = ascendingButtons(h);
            // All four are clicked even though the first is already wrong: the attempt ends only
            // with the fourth click, and the next press needs the command enabled.
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                h.click(numbers[*it]);
            ASSERT_FALSE(h.window("TForm2").visible());
        }
        // The attempts show 160 numbers, of which at most 89 can differ; more than 60 different
        // ones rules out draws from a narrow part of the range.
        EXPECT_GT(seen.size(), 60u) << "40 attempts use most of the 89 numbers";
        if (seed == 1'700'000'000LL) {
            EXPECT_GT(redraws, 0) << "the first seed's attempts meet a repeated draw";
        }
    }
}

TEST(ParentalLock, OnlyTheAscendingOrderPassesEveryOtherFailsSilentlyWithTheButtonsGoneAndTheCommandsBack)
{
    Harness h(lockWithoutNotice());
    // ranks[k] is the rank of the number clicked at step k, 0 being the lowest. It must start
    // sorted, because next_permutation returns false on wrapping back to that order; this way the
    // loop covers all 24.
    std::array<std::size_t, 4> ranks{0, 1, 2, 3};
    int permutation = 0;
    do {
        SCOPED_TRACE(testing::PrintToString(ranks));
        // Taken before the press, so the silence check below covers the start of the attempt as
        // well as its clicks.
        const std::size_t sounds = h.soundsPlayed().size();
        h.press("imgOptions");
        ASSERT_TRUE(lockShowing(h));
        EXPECT_EQ(h.form().lockClicks, 0);
        const auto ascending = ascendingButtons(h);
        const auto tags = lockNumbers(h);
        std::array<std::int32_t, 4> clicked{};
        for (std::size_t k = 0; k < 4; ++k) {
            // With ascending {1, 3, 0, 2} and ranks {2, 0, 1, 3}, the first click goes to button
            // 0, the third lowest, and the second to button 1, the lowest.
            const std::size_t button = ascending[ranks[k]];
            // The disc and its number count the same: each permutation clicks some of each.
            h.click(((permutation + static_cast<int>(k)) % 2 == 0 ? discs : numbers)[button]);
            clicked[k] = tags[button];
            EXPECT_FALSE(h.state(discs[button]).visible);
            EXPECT_FALSE(h.state(numbers[button]).visible);
            EXPECT_EQ(h.form().lockClicks, static_cast<int>(k) + 1);
        }
        // The sequence holds the numbers in click order, not button order, and can still be read
        // after the attempt has ended.
        EXPECT_EQ(h.form().lockSequence, clicked);
        expectIdle(h);
        EXPECT_TRUE(h.messageBoxes().empty());
        EXPECT_EQ(h.soundsPlayed().size(), sounds) << "the lock is silent";
        const bool passes = ranks == std::array<std::size_t, 4>{0, 1, 2, 3};
        EXPECT_EQ(h.window("TForm2").visible(), passes);
        // The passing order comes first, so its window has to be closed before the 23 failing
        // attempts that follow on the same harness.
        if (h.window("TForm2").visible())
            h.click("TForm2.imgBack");
        ++permutation;
    } while (std::next_permutation(ranks.begin(), ranks.end()));
    EXPECT_EQ(permutation, 24);
    EXPECT_TRUE(h.running());
}

TEST(ParentalLock, AClickedButtonIsGoneSoASecondClickThereCountsNothing)
{
    for (const auto& first : {discs, numbers}) {
        Harness h(lockWithoutNotice());
        h.press("imgExit");
        // The point is taken while the control still shows, and the clicks below go to the point
        // rather than to a name. A number lies inside its disc, so if the first click hid only one
        // of the two, the second click would land on the other and count.
        const ui::Point where = h.centreOf(first[2]);
        const std::int32_t tag = h.state(numbers[2]).tag;
        h.pressAt(where);
        h.releaseAt(where);
        h.pressAt(where);
        h.releaseAt(where);
        EXPECT_EQ(h.form().lockClicks, 1);
        EXPECT_EQ(h.form().lockSequence, (std::array<std::int32_t, 4>{tag, 0, 0, 0}));
    }
}

TEST(ParentalLock, WhileAnAttemptRunsTheCommandsAreDisabledAndTheGameGoesOnWithItsClock)
{
    Harness h(lockWithoutNotice());
    h.press("imgHelp");
    const auto tags = lockNumbers(h);
    const std::string instruction = h.state("lblLock").caption;
    for (const auto& command : commands) {
        EXPECT_FALSE(h.state(command).enabled) << command;
        h.press(command, ui::MouseButton::Right);
        h.release(command, ui::MouseButton::Right);
    }
    // A second attempt would have drawn new numbers, so unchanged tags show that the presses on
    // the disabled commands were ignored.
    EXPECT_EQ(lockNumbers(h), tags) << "no second attempt started";
    EXPECT_EQ(h.state("lblLock").caption, instruction);
    EXPECT_EQ(h.form().lockClicks, 0);

    // The game is played meanwhile: a card turns, the clock runs, a new game deals.
    h.click("img4_1");
    EXPECT_TRUE(faceUp(h, "img4_1"));
    h.advance(3000);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:03");
    h.click("imgNewGame");
    EXPECT_TRUE(faceDown(h, "img4_1"));
    // Dealing a new game leaves the attempt waiting.
    EXPECT_TRUE(lockShowing(h));
    EXPECT_TRUE(h.shell().opened.empty());
}

TEST(ParentalLock, WithTheLockOffTheCommandsActAtOnceWithoutButtonsOrNotice)
{
    struct Case {
        const char* command;
        std::function<bool(Harness&)> acted;
    };
    // Exit is judged by the program having ended. Help asks for running() first, so its window is
    // looked up only while the program still runs.
    const Case cases[] = {
        {"imgOptions", [](Harness& h) { return h.window("TForm2").visible(); }},
        {"imgExit", [](Harness& h) { return !h.running(); }},
        {"imgHelp", [](Harness& h) { return h.running() && h.window("TForm4").visible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Harness h(withValues({{"Lock", 0}}));
        // There is no release: the command acts on the press itself, and the middle button counts
        // too.
        h.press(c.command, ui::MouseButton::Middle);
        EXPECT_TRUE(c.acted(h));
        if (h.running()) {
            EXPECT_FALSE(lockShowing(h));
            EXPECT_FALSE(h.window("TForm3").visible());
        }
    }
}

TEST(ParentalLock, TheInstructionNamesTheCommandAndTakesTheLargestSizeThatFitsItsBox)
{
    const std::pair<const char*, const char*> cases[] = {
        {"imgOptions", "You have selected OPTIONS.  Click the numbers in order from low to high to finish:"},
        {"imgExit", "You have selected EXIT.  Click the numbers in order from low to high to finish:"},
        {"imgHelp", "You have selected HELP.  Click the numbers in order from low to high to finish:"},
    };
    for (const int lock : {1, 0}) {
        for (const auto& [command, text] : cases) {
            SCOPED_TRACE(std::string(command) + (lock ? ", lock On" : ", lock Off"));
            Harness h(lockWithoutNotice({{"Lock", lock}}));
            h.press(command);
            // Exit with the lock Off has ended the program: nothing left to read.
            if (!h.running())
                continue;
            // The caption is set even with the lock Off; only the label's visibility depends on
            // the lock.
            EXPECT_EQ(h.state("lblLock").caption, text);
            EXPECT_EQ(h.state("lblLock").visible, lock == 1);
            auto& label = h.get<ui::Label>("lblLock");
            EXPECT_EQ(label.bounds(), (ui::Rect{576, 9, 143, 39}));
            EXPECT_TRUE(label.wordWrap());
            EXPECT_TRUE(label.transparent());
            EXPECT_EQ(label.alignment(), ui::Alignment::Center);
            EXPECT_EQ(label.font().color, ui::colors::white);
            // Lays the text out at a trial height and checks it against the 143 x 39 box: each
            // line by its width, all lines together by their height. Three lines of 13 pixels make
            // exactly 39 and fit; three of 14 make 42 and do not.
            const auto fits = [&](int height) {
                ui::Font font = label.font();
                font.height = -height;
                const auto lines = ui::layoutLines(h.backend(), font, text, true, 143);
                bool narrow = true;
                for (const auto& line : lines)
                    narrow = narrow && h.backend().textSize(font, line).width <= 143;
                return narrow && static_cast<int>(lines.size()) * ui::lineHeight(h.backend(), font) <= 39;
            };
            // The font stores its height as a negative number, so the sign is turned here and
            // turned back inside fits.
            const int height = -label.font().height;
            EXPECT_GT(height, 5) << "larger than the unreadable 5 pixels";
            EXPECT_TRUE(fits(height));
            // One pixel more must already overflow, which is what makes the chosen size the
            // largest.
            EXPECT_FALSE(fits(height + 1));
        }
    }
}

TEST(ParentalLock, TheControlsLieOnTheTopBarAsASquareOfDiscsWithTheirNumbers)
{
    Harness h;
    struct Expected {
        const char* name;
        ui::Rect bounds;
    };
    // The buttons are numbered down the columns: 1 above 2 on the left, 3 above 4 on the right, 24
    // pixels apart, so 2 pixels remain between the 22-pixel discs. Each number starts 5 pixels
    // right of and 4 below its disc's corner.
    const Expected controls[] = {
        {"btnLock1", {736, 8, 22, 22}},  {"btnLock2", {736, 32, 22, 22}}, {"btnLock3", {760, 8, 22, 22}},
        {"btnLock4", {760, 32, 22, 22}}, {"lblLock1", {741, 12, 13, 13}}, {"lblLock2", {741, 36, 13, 13}},
        {"lblLock3", {765, 12, 13, 13}}, {"lblLock4", {765, 36, 13, 13}}, {"lblLock", {576, 9, 143, 39}},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(h.control(c.name).parent()->name(), "Panel1");
        EXPECT_EQ(h.control(c.name).bounds(), c.bounds);
        // No command has been pressed yet: the controls exist from the start but stay hidden.
        EXPECT_FALSE(h.state(c.name).visible);
    }
    for (const auto& label : numbers) {
        auto& number = h.get<ui::Label>(label);
        EXPECT_EQ(number.alignment(), ui::Alignment::Center);
        EXPECT_TRUE(number.transparent());
        EXPECT_EQ(number.font(), (ui::Font{.family = "MS Sans Serif", .height = -11, .color = ui::colors::white}));
    }
    // The disc: teal inside, black in the corners, 22 x 22.
    for (const auto& disc : discs) {
        const auto& graphic = h.get<ui::Picture>(disc).graphic();
        ASSERT_TRUE(graphic);
        ASSERT_EQ(graphic->width, 22);
        ASSERT_EQ(graphic->height, 22);
        const auto& pixels = graphic->frames.at(0).pixels;
        // Pixels are stored row by row, so index y * 22 + x picks the point: 11 * 22 + 11 = 253 is
        // the middle and 21 * 22 + 21 = 483 the last of 484. The mask drops the top byte and
        // leaves the colour alone.
        EXPECT_EQ(pixels[11 * 22 + 11] & 0xFFFFFFu, 0x00ADB7u);
        EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0x000000u);
        EXPECT_EQ(pixels[21 * 22 + 21] & 0xFFFFFFu, 0x000000u);
    }
}

TEST(ParentalLock, TheMainWindowClosingDuringTheWaitEndsTheProgramThroughItsShutdown)
{
    struct Case {
        const char* what;
        bool notice;
        std::function<void(Harness&)> end;
    };
    const auto closeRequest = [](Harness& h) { h.sendMessage(ui::MessageKind::Close); };
    const auto sessionEnd = [](Harness& h) { h.quit(); };
    // Each ending is tried with all three commands, since every one of them can be the command
    // left waiting.
    const Case cases[] = {
        {"a close request while the numbers wait", false, closeRequest},
        {"the session's end while the numbers wait", false, sessionEnd},
        {"the session's end while the lockout notice shows", true, sessionEnd},
    };
    for (const auto& command : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(command + ", " + c.what);
            // With the keyboard On a close request reaches the main window.
            Harness h(withValues({{"Keyboard", 0}, {"Warning", c.notice ? 1 : 0}}));
            h.press(command);
            ASSERT_EQ(h.window("TForm3").visible(), c.notice);
            // The instruction is already visible while the lockout notice is still showing.
            ASSERT_TRUE(h.state("lblLock").visible);
            // A choice made meanwhile: saved by the shutdown.
            if (!c.notice)
                h.click("rbThree");
            c.end(h);
            EXPECT_FALSE(h.running());
            EXPECT_EQ(h.exitCode(), 0);
            EXPECT_TRUE(h.messageBoxes().empty());
            EXPECT_TRUE(h.shell().opened.empty()) << "the guarded command did nothing";
            RegistryKey key(h.store(), settingsKey);
            // The settings are read back after the program has ended. The value follows the click
            // on rbThree, which is made only without the notice, so it must be true there and
            // false in the notice case.
            EXPECT_EQ(key.readBool("12"), !c.notice);
            EXPECT_EQ(key.readBool("Keyboard"), false);
            key.close();
        }
    }
}

} // namespace
} // namespace tg::test
