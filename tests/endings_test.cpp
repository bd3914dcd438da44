// Endings: a finished board shows one of eight windows, chosen by one draw of
// the generator, modally over the main window for its number of seconds with
// its tune; then the next game is dealt. And the logo's pictures.
#include "app/main_window.h"
#include "feedback/endings.h"
#include "platform/random.h"
#include "tests/board_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace tg::test {
namespace {

struct Ending {
    const char* window;
    int number;
    int seconds;
    ui::Size clientSize;
    ui::Rect picture;
};

// The ending windows as the rules list them.
const Ending endings[] = {
    {"TForm11", 1, 7, {104, 70}, {0, 0, 100, 70}},     {"TForm12", 2, 7, {130, 169}, {0, 0, 130, 169}},
    {"TForm13", 3, 5, {120, 70}, {0, 0, 120, 70}},     {"TForm14", 4, 6, {104, 78}, {0, 0, 100, 78}},
    {"TForm15", 5, 7, {104, 97}, {11, 0, 81, 97}},     {"TForm16", 6, 11, {200, 120}, {0, 0, 200, 120}},
    {"TForm17", 7, 7, {143, 143}, {0, 0, 143, 143}},   {"TForm18", 8, 8, {256, 189}, {0, 0, 256, 189}},
};

const Ending& ending(int number)
{
    return endings[number - 1];
}

std::string soundPrefix(const std::string& name)
{
    return name.substr(0, name.find_first_of("0123456789"));
}

// Lays the small board as two known pairs and turns all but the last pair's
// judgement: the next second's judgement finishes the board.
void playToTheLastJudgement(Harness& h)
{
    for (int k = 1; k <= 4; ++k)
        h.get<ui::Picture>(cellName(4, k)).setTag(k % 2 + 1);
    h.click(cellName(4, 1));
    h.click(cellName(4, 3));
    h.advance(1000);
    h.click(cellName(4, 2));
    h.click(cellName(4, 4));
}

// A state of the generator in which the last judgement's draws end in ending n:
// the match sound's draw when sound is on, then r, and n = r mod 8 + 1.
Random generatorChoosing(int n, bool soundOn)
{
    for (std::uint64_t seed = 1;; ++seed) {
        Random random;
        random.seed(seed);
        Random probe = random;
        if (soundOn)
            probe.next();
        if (static_cast<int>(probe.next() % 8) + 1 == n)
            return random;
    }
}

// Finishes the small board with ending n coming up; returns when the last
// judgement has run, which is when the ending opens.
void finishBoardWithEnding(Harness& h, int n, bool soundOn = true)
{
    playToTheLastJudgement(h);
    h.app().random() = generatorChoosing(n, soundOn);
    h.advance(1000);
}

std::vector<std::string> visibleEndings(Harness& h)
{
    std::vector<std::string> shown;
    for (const Ending& e : endings)
        if (h.window(e.window).visible())
            shown.push_back(e.window);
    return shown;
}

void switchSoundOff(Harness& h)
{
    h.get<ui::RadioButton>("TForm2.rbSoundOff").setChecked(true, ui::Notify::No);
    ASSERT_FALSE(h.state("TForm2.rbSoundOn").checked.value());
}

// Expects the ending shown now, modal over the main window, to stay exactly its seconds.
void expectShownForItsFullTime(Harness& h, const Ending& e)
{
    ui::Window& window = h.window(e.window);
    ASSERT_EQ(visibleEndings(h), std::vector<std::string>{e.window});
    EXPECT_EQ(h.app().activeWindow(), &window);
    EXPECT_TRUE(window.isModal());
    h.advance(static_cast<std::uint64_t>(e.seconds) * 1000 - 1);
    EXPECT_EQ(visibleEndings(h), std::vector<std::string>{e.window}) << "1 ms before its " << e.seconds << " s";
    EXPECT_EQ(h.app().activeWindow(), &window);
    h.advance(1);
    EXPECT_TRUE(visibleEndings(h).empty()) << "after its " << e.seconds << " s";
    EXPECT_EQ(h.app().activeWindow(), h.app().mainWindow());
}

void expectNextGameDealt(Harness& h)
{
    EXPECT_EQ(h.state("lblTries").caption, "0");
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(faceDown(h, cellName(4, k))) << k;
}

// Each ending, chosen by its draw, shows a few seconds after start-up for
// exactly its time, with its tune cutting off the last match sound; the next
// game is dealt after it.
TEST(Endings, EachWindowShowsForItsTimeWithItsTuneThenTheNextGameIsDealt)
{
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.window);
        Harness h(withoutHallOfFame());
        playToTheLastJudgement(h);
        h.app().random() = generatorChoosing(e.number, true);
        const std::size_t soundsBefore = h.soundsPlayed().size();
        h.advance(1000);

        ui::Window& window = h.window(e.window);
        ASSERT_TRUE(window.visible());
        // The tune starts as the window opens, right after the match sound, which it cuts off.
        const std::vector<std::string> played(h.soundsPlayed().begin() + static_cast<std::ptrdiff_t>(soundsBefore),
                                              h.soundsPlayed().end());
        ASSERT_EQ(played.size(), 2u);
        EXPECT_EQ(soundPrefix(played[0]), "SMATCH");
        EXPECT_EQ(played[1], "FIN" + std::to_string(e.number));
        // Borderless, on top, centred on the screen, painting no background of its own.
        EXPECT_TRUE(window.borderNone());
        EXPECT_TRUE(window.stayOnTop());
        EXPECT_TRUE(window.transparent());
        EXPECT_EQ(window.screenBounds(), (ui::Rect{(800 - e.clientSize.width) / 2, (600 - e.clientSize.height) / 2,
                                                   e.clientSize.width, e.clientSize.height}));
        const auto& picture = h.get<ui::Picture>(std::string(e.window) + ".imgFin");
        EXPECT_EQ(picture.bounds(), e.picture);
        ASSERT_NE(picture.graphic(), nullptr);
        EXPECT_EQ(picture.graphic()->name, "FIN" + std::to_string(e.number));
        EXPECT_TRUE(picture.graphic()->animated());
        // The board stays as the last pair left it until the ending has gone.
        EXPECT_EQ(h.state("lblTries").caption, "2");
        EXPECT_FALSE(h.state(cellName(4, 1)).visible);

        expectShownForItsFullTime(h, e);
        expectNextGameDealt(h);
        EXPECT_EQ(h.soundsPlayed().size(), soundsBefore + 2) << "the deal sounds nothing";
        EXPECT_FALSE(h.get<ui::Timer>(std::string(e.window) + ".Timer1").enabled());
    }
}

// Without reseeding: before each last judgement a copy of the generator tells
// which ending its draws choose, and over enough boards all eight appear.
TEST(Endings, TheDrawAfterTheMatchSoundChoosesTheEndingAndAllEightAppear)
{
    Harness h(withoutHallOfFame());
    std::set<int> seen;
    for (int board = 0; board < 60 && seen.size() < 8; ++board) {
        SCOPED_TRACE("board " + std::to_string(board + 1));
        playToTheLastJudgement(h);
        Random predicted = h.app().random();
        predicted.next();
        const int n = static_cast<int>(predicted.next() % 8) + 1;
        h.advance(1000);
        ASSERT_EQ(visibleEndings(h), std::vector<std::string>{ending(n).window});
        seen.insert(n);
        h.advance(static_cast<std::uint64_t>(ending(n).seconds) * 1000);
        ASSERT_TRUE(visibleEndings(h).empty());
    }
    EXPECT_EQ(seen.size(), 8u);
}

// With Animations Off the next deal follows at once from the generator as the
// match sound left it; with them on, one draw later.
TEST(Endings, AnimationsOffShowNoWindowPlayNoTuneAndDrawNothing)
{
    for (const bool animationsOn : {false, true}) {
        SCOPED_TRACE(animationsOn ? "Animations On" : "Animations Off");
        Harness h(withoutHallOfFame());
        if (!animationsOn)
            switchEndingsOff(h);
        playToTheLastJudgement(h);
        const Random beforeJudgement = h.app().random();
        const std::size_t soundsBefore = h.soundsPlayed().size();
        h.advance(1000);
        EXPECT_EQ(visibleEndings(h).size(), animationsOn ? 1u : 0u);
        h.advance(11'000);
        ASSERT_TRUE(visibleEndings(h).empty());
        expectNextGameDealt(h);
        EXPECT_EQ(h.soundsPlayed().size(), soundsBefore + (animationsOn ? 2 : 1));
        EXPECT_EQ(soundPrefix(h.soundsPlayed()[soundsBefore]), "SMATCH");
        const std::vector<int> dealt = dealtFaces(h, 4);

        // The same deal again, from the generator after the match sound's draw and no other.
        Random afterMatch = beforeJudgement;
        afterMatch.next();
        h.app().random() = afterMatch;
        h.form().newGame();
        const std::vector<int> withoutEnding = dealtFaces(h, 4);
        if (animationsOn)
            EXPECT_NE(dealt, withoutEnding) << "the ending drew nothing, or this seed cannot tell";
        else
            EXPECT_EQ(dealt, withoutEnding);
    }
}

TEST(Endings, WithSoundOffTheEndingShowsItsFullTimeInSilence)
{
    Harness h(withoutHallOfFame());
    switchSoundOff(h);
    finishBoardWithEnding(h, 6, false);
    EXPECT_TRUE(h.soundsPlayed().empty());
    expectShownForItsFullTime(h, ending(6));
    expectNextGameDealt(h);
    EXPECT_TRUE(h.soundsPlayed().empty());
}

// A showing that ran to its end, or one closed from outside, leaves nothing
// counting: the same ending shown again right after lasts its full time.
TEST(Endings, TheSameEndingAgainLastsItsFullTimeHoweverTheLastOneWent)
{
    struct Case {
        const char* name;
        std::function<void(Harness&, const Ending&)> firstShowing;
    };
    const Case cases[] = {
        {"it ran to its end", [](Harness& h, const Ending& e) { expectShownForItsFullTime(h, e); }},
        {"a close request from outside",
         [](Harness& h, const Ending& e) {
             h.advance(2500);
             h.sendMessage(ui::MessageKind::Close);
             EXPECT_TRUE(visibleEndings(h).empty()) << "the close request closes it at once";
             expectNextGameDealt(h);
             EXPECT_EQ(dynamic_cast<EndingWindow&>(h.window(e.window)).tickCount, 0);
         }},
    };
    for (const Case& c : cases) {
        for (const int n : {3, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", " + ending(n).window);
            // With the keyboard On a close request from outside is honoured.
            Harness h(withValues({{"Keyboard", 0}}, withoutHallOfFame()));
            finishBoardWithEnding(h, n);
            c.firstShowing(h, ending(n));
            EXPECT_FALSE(h.get<ui::Timer>(std::string(ending(n).window) + ".Timer1").enabled());
            // The next board takes two seconds: within the first showing's seconds after a close.
            finishBoardWithEnding(h, n);
            expectShownForItsFullTime(h, ending(n));
            expectNextGameDealt(h);
        }
    }
}

// While an ending shows, the main window takes no mouse input at all.
TEST(Endings, TheMainWindowTakesNoInputWhileAnEndingShows)
{
    Harness h(withoutHallOfFame());
    finishBoardWithEnding(h, 1);
    const std::size_t sounds = h.soundsPlayed().size();
    const ui::Point cardCentre = h.centreOf(cellName(4, 1));
    for (const ui::MouseButton button : {ui::MouseButton::Left, ui::MouseButton::Right}) {
        h.pressAt(cardCentre, button);
        h.releaseAt(cardCentre, button);
        for (const char* control : {"imgNewGame", "imgGameOptions", "rbSix", "imgLogo", "TForm11.imgFin"})
            h.click(control, button);
    }
    EXPECT_EQ(h.soundsPlayed().size(), sounds);
    EXPECT_EQ(h.form().pickCount, 0);
    EXPECT_EQ(h.form().logoFrame, 1);
    EXPECT_TRUE(h.state("pnlTwo").visible);
    EXPECT_FALSE(h.state("pnlChange").visible);
    EXPECT_EQ(h.state("lblTries").caption, "2");
    expectShownForItsFullTime(h, ending(1));
    expectNextGameDealt(h);
    EXPECT_TRUE(h.state("rbTwo").checked.value());
}

// The animation is decoded once, at the first showing, and kept for every later one.
// An ending holds its animation only while it shows: eight of them kept would
// grow the game's memory with every new ending seen.
TEST(Endings, TheAnimationIsHeldOnlyWhileTheEndingShows)
{
    Harness h(withoutHallOfFame());
    const auto& picture = h.get<ui::Picture>("TForm18.imgFin");
    EXPECT_EQ(picture.graphic(), nullptr) << "nothing decoded before the first showing";
    finishBoardWithEnding(h, 8);
    ASSERT_NE(picture.graphic(), nullptr);
    EXPECT_EQ(picture.graphic()->frames.size(), 24u);
    const std::weak_ptr<const Graphic> first = picture.graphic();
    h.advance(8000);
    ASSERT_FALSE(h.window("TForm18").visible());
    EXPECT_EQ(picture.graphic(), nullptr);
    EXPECT_TRUE(first.expired()) << "nothing else keeps the frames alive";
    finishBoardWithEnding(h, 8);
    ASSERT_NE(picture.graphic(), nullptr);
    EXPECT_EQ(picture.graphic()->frames.size(), 24u);
    EXPECT_EQ(picture.currentFrame(), 0u) << "each showing plays from the first frame";
}

// The session ending while an ending shows ends the program as usual, with nothing to report.
TEST(Endings, TheSessionEndingDuringAnEndingEndsTheProgramNormally)
{
    Harness h(withoutHallOfFame());
    finishBoardWithEnding(h, 2);
    ASSERT_EQ(visibleEndings(h).size(), 1u);
    h.quit();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.exitCode(), 0);
    EXPECT_TRUE(h.messageBoxes().empty());
}

// The eight windows come in their place of the creation order, each once.
TEST(Endings, WindowsAreCreatedOnceInTheirOrder)
{
    const std::vector<std::string> order = {"TForm1",  "TForm2",  "TForm5",  "TForm3",  "TForm12", "TForm11", "TForm13",
                                            "TForm14", "TForm15", "TForm16", "TForm4",  "TForm17", "TForm18"};
    Harness h;
    std::vector<std::string> created;
    for (const auto& window : h.app().windows())
        created.push_back(window->className());
    std::vector<std::string> expected;
    for (const std::string& name : order)
        if (std::count(created.begin(), created.end(), name) > 0)
            expected.push_back(name);
    EXPECT_EQ(created, expected);
    for (const Ending& e : endings) {
        EXPECT_EQ(std::count(created.begin(), created.end(), e.window), 1) << e.window;
        EXPECT_FALSE(h.window(e.window).visible()) << e.window;
    }
}

TEST(Logo, EachPressShowsTheNextOfSixPictures)
{
    Harness h;
    EXPECT_EQ(h.state("imgLogo").pictureId, 201);
    const ui::MouseButton buttons[] = {ui::MouseButton::Left, ui::MouseButton::Right, ui::MouseButton::Middle};
    const int shown[] = {202, 203, 204, 205, 206, 201, 202};
    for (std::size_t press = 0; press < std::size(shown); ++press) {
        h.click("imgLogo", buttons[press % 3]);
        EXPECT_EQ(h.state("imgLogo").pictureId, shown[press]) << "press " << press + 1;
        EXPECT_EQ(h.state("imgLogo").pictureSource, "program");
        EXPECT_EQ(h.form().logoFrame, shown[press] - 200);
    }
    EXPECT_TRUE(h.soundsPlayed().empty());
    EXPECT_TRUE(faceDown(h, cellName(4, 1))) << "the logo changes nothing else";
}

} // namespace
} // namespace tg::test
