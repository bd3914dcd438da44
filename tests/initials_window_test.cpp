// The initials window: its layout, the letters filling three slots, Start
// Over, and All Done or the black strip closing it.
#include "halloffame/initials_window.h"
#include "tests/hall_of_fame_play.h"

#include <gtest/gtest.h>

namespace tg::test {
namespace {

// Checks the initials window through the test harness, first as built and hidden, then as a
// finished board opens it. The layout test reads positions, captions and pictures straight from
// the controls. The other tests play a small board to its end, confirm that the window is showing,
// and only then click in it. Clicks change two things together, the captions of the three slots
// and the form's letter count, and closing the window carries the letters into the main form's
// tables. Each test builds its own harness, so no letters or scores pass from one to the next.
const ui::Color teal = ui::Color::rgb(0, 173, 183);
const ui::Color black = ui::Color::rgb(0, 0, 0);

struct Letter {
    char letter;
    ui::Point at;
};

// The letter table: rows at 80, 160 and 240.
const Letter letters[] = {
    {'A', {48, 80}},   {'B', {120, 80}},  {'C', {192, 80}},  {'D', {264, 80}},  {'E', {336, 80}},  {'F', {408, 80}},
    {'G', {472, 80}},  {'H', {552, 80}},  {'I', {612, 80}},  {'J', {48, 160}},  {'K', {104, 160}}, {'L', {176, 160}},
    {'M', {240, 160}}, {'N', {320, 160}}, {'O', {392, 160}}, {'P', {464, 160}}, {'Q', {528, 160}}, {'R', {600, 160}},
    {'S', {80, 240}},  {'T', {144, 240}}, {'U', {208, 240}}, {'V', {280, 240}}, {'W', {352, 240}}, {'X', {440, 240}},
    {'Y', {504, 240}}, {'Z', {576, 240}},
};

// Joins the three captions with bars so that one comparison covers both the letters and their
// places: "M|M|" means two slots filled and the third empty, and "||" means all three empty.
std::string slots(Harness& h)
{
    return h.state("TForm5.lblOne").caption + "|" + h.state("TForm5.lblTwo").caption + "|" + h.state("TForm5.lblThree").caption;
}

TEST(InitialsWindow, LayoutOfLettersSlotsBarsAndButtons)
{
    Harness h;
    auto& window = h.window("TForm5");
    // The window exists from the start of the program and is merely hidden, so its layout can be
    // read without playing a game.
    EXPECT_FALSE(window.visible());
    EXPECT_EQ(window.clientSize(), (ui::Size{720, 520}));
    EXPECT_EQ(window.color(), ui::Color::rgb(255, 255, 255));
    EXPECT_TRUE(window.borderNone());
    EXPECT_TRUE(window.stayOnTop());
    EXPECT_EQ(window.position(), ui::WindowPosition::ScreenCenter);
    EXPECT_EQ(dynamic_cast<TForm5&>(window).letterCount, 0);

    // Positions count from the parent's corner, not the window's: imgDone at 0, 0 sits in the
    // corner of Panel2, which itself starts 430 down. That is why the parents are checked as well.
    const auto bounds = [&](const std::string& name) { return h.control("TForm5." + name).bounds(); };
    const auto parent = [&](const std::string& name) { return h.control("TForm5." + name).parent()->name(); };
    EXPECT_EQ(bounds("Panel1"), (ui::Rect{10, 10, 700, 500}));
    EXPECT_EQ(h.state("TForm5.Panel1").color, teal);
    const std::pair<const char*, const char*> headings[] = {
        {"Label27", "Congratulations!"},
        {"Label28", "You have made the Hall of Fame!  Please enter your initials."},
    };
    for (const auto& [name, caption] : headings) {
        EXPECT_EQ(h.state(std::string("TForm5.") + name).caption, caption);
        EXPECT_EQ(h.get<ui::Label>(std::string("TForm5.") + name).alignment(), ui::Alignment::Center);
        EXPECT_TRUE(h.control(std::string("TForm5.") + name).font().bold);
    }
    EXPECT_EQ(bounds("Label27"), (ui::Rect{0, 8, 700, 24}));
    EXPECT_EQ(bounds("Label28"), (ui::Rect{0, 40, 700, 24}));
    EXPECT_EQ(h.control("TForm5.Label27").font().height, -21);
    EXPECT_EQ(h.control("TForm5.Label28").font().height, -16);

    // Ties the table's order to the control names: the number is raised before use, so the first
    // row is Label1 (A) and the last is Label26 (Z). Moving a row would pair a letter with the
    // wrong label.
    int number = 0;
    for (const Letter& l : letters) {
        const std::string name = "Label" + std::to_string(++number);
        SCOPED_TRACE(name);
        EXPECT_EQ(parent(name), "Panel1");
        EXPECT_EQ(h.state("TForm5." + name).caption, std::string(1, l.letter));
        EXPECT_EQ(bounds(name).origin(), l.at);
        const ui::Font font = h.control("TForm5." + name).font();
        EXPECT_EQ(font.family, "Arial");
        EXPECT_EQ(font.height, -67);
        EXPECT_EQ(font.color, black);
    }
    // Label9 is the I. Its width is fixed at 41, so it spans 612 to 653, and the narrow letter is
    // centred within that.
    EXPECT_EQ(bounds("Label9").width, 41);
    EXPECT_EQ(h.get<ui::Label>("TForm5.Label9").alignment(), ui::Alignment::Center);
    EXPECT_EQ(bounds("Label9").height, bounds("Label1").height) << "as high as the letters beside it";

    const std::pair<const char*, int> slotLefts[] = {{"lblOne", 234}, {"lblTwo", 314}, {"lblThree", 394}};
    for (const auto& [name, leftEdge] : slotLefts) {
        EXPECT_EQ(bounds(name), (ui::Rect{leftEdge, 336, 66, 65})) << name;
        EXPECT_EQ(h.state(std::string("TForm5.") + name).caption, "") << name;
        EXPECT_EQ(h.get<ui::Label>(std::string("TForm5.") + name).alignment(), ui::Alignment::Center) << name;
        EXPECT_EQ(h.control(std::string("TForm5.") + name).font().family, "Arial") << name;
        EXPECT_EQ(h.control(std::string("TForm5.") + name).font().height, -67) << name;
    }
    // Each bar underlines its slot and sticks out 2 on both sides: the first slot spans 234 to
    // 300, its bar 232 to 302. The slots end at 401 and the bars start at 408, so they don't
    // touch.
    const std::pair<const char*, int> bars[] = {{"Shape1", 232}, {"Shape2", 312}, {"Shape3", 392}};
    for (const auto& [name, leftEdge] : bars) {
        EXPECT_EQ(bounds(name), (ui::Rect{leftEdge, 408, 70, 4})) << name;
        EXPECT_EQ(h.get<ui::Shape>(std::string("TForm5.") + name).brushColor(), black) << name;
    }
    EXPECT_EQ(bounds("Panel2"), (ui::Rect{0, 430, 700, 70}));
    EXPECT_EQ(h.state("TForm5.Panel2").color, black);
    // The buttons leave the strip bare between 200 and 456, and that stretch belongs to Panel2
    // itself, which closes the window when clicked.
    const std::tuple<const char*, ui::Rect, int> buttons[] = {{"imgDone", {0, 0, 200, 70}, 103},
                                                              {"imgStartOver", {456, 0, 240, 70}, 125}};
    for (const auto& [name, rect, picture] : buttons) {
        EXPECT_EQ(parent(name), "Panel2") << name;
        EXPECT_EQ(bounds(name), rect) << name;
        EXPECT_EQ(h.state(std::string("TForm5.") + name).pictureSource, "program") << name;
        EXPECT_EQ(h.state(std::string("TForm5.") + name).pictureId, picture) << name;
    }
}

// Every click of a letter, of Start Over or of the strip sounds; the first three letters fill the slots.
TEST(InitialsWindow, LettersFillTheSlotsInOrderAndStartOverEmptiesThem)
{
    Harness h(storing({}));
    finishSmallBoard(h, 2, 2);
    // Stops the test here if the board did not bring up the window, since the clicks below would
    // otherwise fail for a misleading reason.
    ASSERT_TRUE(initialsWindowShowing(h));
    const auto& form = dynamic_cast<TForm5&>(h.window("TForm5"));
    struct Step {
        const char* click;
        const char* slots;
        int letterCount;
    };
    // Covers the edge cases in one run: the same letter twice is accepted, a fourth letter raises
    // the count to 4 but leaves "M|M|A" alone, and Start Over works from a count above 3 as well
    // as from 0. The steps depend on each other, as each starts from the slots the previous one
    // left.
    const Step steps[] = {
        {"Label13", "M||", 1},     {"Label13", "M|M|", 2},   {"Label1", "M|M|A", 3},   {"Label26", "M|M|A", 4},
        {"imgStartOver", "||", 0}, {"Label26", "Z||", 1},    {"Label9", "Z|I|", 2},    {"Label2", "Z|I|B", 3},
        {"Label3", "Z|I|B", 4},    {"imgStartOver", "||", 0}, {"imgStartOver", "||", 0}, {"Label2", "B||", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.click);
        const std::size_t sounds = h.soundsPlayed().size();
        h.click(std::string("TForm5.") + step.click);
        // Must be an ASSERT: it proves that this click added exactly one sound before the next
        // line reads the last element of the list.
        ASSERT_EQ(h.soundsPlayed().size(), sounds + 1);
        EXPECT_EQ(h.soundsPlayed().back().substr(0, 4), "PICK");
        EXPECT_EQ(slots(h), step.slots);
        EXPECT_EQ(form.letterCount, step.letterCount);
        // Filling the third slot does not close the window; it stays open after every step.
        EXPECT_TRUE(initialsWindowShowing(h));
    }
}

TEST(InitialsWindow, AllDoneOrTheBlackStripCloses)
{
    for (const char* closer : {"imgDone", "Panel2"}) {
        SCOPED_TRACE(closer);
        // Built anew for each closer, because the first one closes the window and fills the table.
        Harness h(storing({}));
        finishSmallBoard(h, 2, 2);
        ASSERT_TRUE(initialsWindowShowing(h));
        h.click("TForm5.Label11");
        const std::size_t sounds = h.soundsPlayed().size();
        h.click(std::string("TForm5.") + closer);
        EXPECT_FALSE(h.window("TForm5").visible());
        ASSERT_EQ(h.soundsPlayed().size(), sounds + 1);
        EXPECT_EQ(h.soundsPlayed().back().substr(0, 4), "PICK");
        // Label11 is K. One letter is enough to close with, and it reaches the first row as "K",
        // without padding for the two empty slots.
        EXPECT_EQ(h.form().hallOfFame[0].Ini[0], "K");
        EXPECT_TRUE(h.state("pnlScores").visible);
    }
}

// The session ending while the letters wait: the shutdown saves the tables as
// they were, and the program ends normally.
TEST(InitialsWindow, TheSessionEndingWhileItShowsEndsTheProgramNormally)
{
    Harness h(storing({}));
    finishSmallBoard(h, 2, 2);
    ASSERT_TRUE(initialsWindowShowing(h));
    // One letter is entered but not confirmed, so the checks on the store below can tell a dropped
    // entry from a saved one.
    h.click("TForm5.Label1");
    h.quit();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.exitCode(), 0);
    EXPECT_TRUE(h.messageBoxes().empty());
    RegistryKey hs(h.store(), hallOfFameKeyPath, false);
    // The row still holds 9999 and empty initials: neither the new result nor the A typed so far
    // was written.
    EXPECT_EQ(hs.readInteger("Pairs4Mov0"), 9999);
    EXPECT_EQ(hs.readString("Pairs4Ini0"), "");
}

// While the window shows, the main window takes no clicks.
TEST(InitialsWindow, IsModalOverTheMainWindow)
{
    Harness h(storing({}));
    finishSmallBoard(h, 2, 2);
    ASSERT_TRUE(initialsWindowShowing(h));
    EXPECT_TRUE(h.window("TForm5").isModal());
    const ui::Rect screen = h.window("TForm5").screenBounds();
    // Centred, the window leaves a margin of 40 at the left and top, so a control of the main
    // window can be clicked only if it lies in the uncovered border.
    EXPECT_EQ(screen, (ui::Rect{40, 40, 720, 520}));
    // The New Game button lies outside the window.
    h.click("imgNewGame");
    EXPECT_TRUE(initialsWindowShowing(h));
    // The tries of the finished game still stand, which shows that the click started no new game.
    EXPECT_EQ(h.state("lblTries").caption, "2");
}

} // namespace
} // namespace tg::test
