// Which sound the program plays at each moment, and the rule of choice.
#include "app/main_window.h"
#include "tests/board_play.h"

#include <gtest/gtest.h>

#include <set>

namespace tg::test {
namespace {

// Overwrites the tags of the small board's four cells, so a test knows which cards match whatever
// was dealt. It must run after the deal, and faces needs at least four values.
void layFaces(Harness& h, const std::vector<int>& faces)
{
    for (int k = 1; k <= 4; ++k)
        h.get<ui::Picture>("img4_" + std::to_string(k)).setTag(faces[static_cast<std::size_t>(k - 1)]);
}

// The cues played since the last call, by prefix ("CLICK2" reads "CLICK").
class Cues {
public:
    // Counting starts from the sounds already played, so cues from setting up a test are left out.
    // The Harness is held by reference and must outlive this object.
    explicit Cues(Harness& h) : h_(h), seen_(h.soundsPlayed().size()) {}
    std::vector<std::string> take()
    {
        std::vector<std::string> prefixes;
        const auto& played = h_.soundsPlayed();
        // Cuts each name at its first digit: "SMATCH2" gives "SMATCH". A name without digits is
        // kept whole, as substr then gets npos.
        for (std::size_t i = seen_; i < played.size(); ++i)
            prefixes.push_back(played[i].substr(0, played[i].find_first_of("0123456789")));
        seen_ = played.size();
        return prefixes;
    }

private:
    Harness& h_;
    std::size_t seen_;
};

using Prefixes = std::vector<std::string>;

TEST(SoundCues, EveryMomentOfATurnInEveryGame)
{
    EXPECT_TRUE(Harness().soundsPlayed().empty()) << "start-up plays no sound";
    // Cells count from 1, so 0 is free to mean that the clock moves instead of a click.
    constexpr int judge = 0;
    struct Moment {
        const char* what;
        int cell; // the card clicked, or judge: the second that ends the wait
        Prefixes cues;
    };
    struct Game {
        const char* radio;
        int cells;
        std::vector<int> faces;
        std::vector<Moment> moments;
    };
    // Nine faces of four cards each: cells 1 to 4 get face 1, cells 5 to 8 face 2, up to cells 29
    // to 32 with face 8. The last four keep the 9 they start with.
    std::vector<int> match4Faces(36, 9);
    for (int k = 0; k < 32; ++k)
        match4Faces[static_cast<std::size_t>(k)] = k / 4 + 1;
    // The moments of a game build on each other. With faces 1, 2, 1, 2 the cards 1 and 2 miss, and
    // 1 and 3 match. In rbSteps card 2 is still up after the miss, so card 4 completes its pair.
    const Game games[] = {
        {"rbPairs",
         4,
         {1, 2, 1, 2},
         {{"first card", 1, {"CLICK"}},
          {"the card already up", 1, {"CLICK"}},
          {"second card", 2, {"CLICK"}},
          {"a click during the wait", 3, {}},
          {"a miss", judge, {"NO"}},
          {"first card", 1, {"CLICK"}},
          {"second card", 3, {"CLICK"}},
          {"a click during the wait", 2, {}},
          {"a match", judge, {"SMATCH"}}}},
        {"rbSteps",
         4,
         {1, 2, 1, 2},
         {{"first card", 1, {"CLICK"}},
          {"the card already up", 1, {"CLICK"}},
          {"second card", 2, {"CLICK"}},
          {"a click during the wait", 3, {}},
          {"a miss", judge, {"NO"}},
          {"the card left up", 2, {"CLICK"}},
          {"second card", 4, {"CLICK"}},
          {"a click during the wait", 1, {}},
          {"a match", judge, {"SMATCH"}}}},
        {"rbMatch4",
         36,
         match4Faces,
         {{"first card", 1, {"CLICK"}},
          {"the card already up", 1, {"CLICK"}},
          {"second card", 2, {"CLICK"}},
          {"third card", 3, {"CLICK"}},
          {"a card already up, third place", 2, {"CLICK"}},
          {"fourth card, another face", 5, {"CLICK"}},
          {"a click during the wait", 6, {}},
          {"a miss", judge, {"NO"}},
          {"first card", 1, {"CLICK"}},
          {"second card", 2, {"CLICK"}},
          {"third card", 3, {"CLICK"}},
          {"fourth card", 4, {"CLICK"}},
          {"a click during the wait", 7, {}},
          {"a match", judge, {"SMATCH"}}}},
    };
    for (const Game& game : games) {
        Harness h;
        h.click("imgGameOptions");
        h.click(game.radio);
        h.click("imgDone");
        // The tags are set once the options window is done with, because a deal would overwrite
        // them.
        for (int k = 1; k <= game.cells; ++k)
            h.get<ui::Picture>(cellName(game.cells, k)).setTag(game.faces[static_cast<std::size_t>(k - 1)]);
        // Created after the set-up clicks, whose own PICK cues would otherwise show up in the
        // first moment.
        Cues cues(h);
        for (const Moment& moment : game.moments) {
            if (moment.cell == judge)
                h.advance(1000);
            else
                h.click(cellName(game.cells, moment.cell));
            EXPECT_EQ(cues.take(), moment.cues) << game.radio << ": " << moment.what;
        }
    }
}

TEST(SoundCues, PictureButtonsAndChoicesPickAndTheArrowsStaySilent)
{
    Harness h;
    Cues cues(h);
    // All rows run on one Harness in this order, so each press meets the state the earlier ones
    // left.
    const std::pair<const char*, Prefixes> presses[] = {
        {"rbThree", {"PICK"}},   {"imgNewGame", {"PICK"}}, {"imgGameOptions", {"PICK"}}, {"imgSetUp", {}},
        {"imgSetDown", {}},      {"imgBGUp", {}},          {"imgBGDown", {}},            {"imgMatch", {"PICK"}},
        {"rbSteps", {"PICK"}},   {"imgPairs", {"PICK"}},   {"Shape61", {"PICK"}},        {"shpCurColor", {}},
        {"rbAniOff", {}},        {"imgDone", {"PICK"}},    {"imgGameOptions", {"PICK"}}, {"Panel4", {"PICK"}},
        {"imgLogo", {}},         {"imgOptions", {}},       {"imgHelp", {}},              {"imgExit", {}},
    };
    for (const auto& [control, expected] : presses) {
        if (std::string(control) == "Panel4")
            h.pressAt({170, 540});
        else
            h.press(control);
        // Taken between press and release, so the cue must come with the press. One that came with
        // the release would turn up in the next row and fail there.
        EXPECT_EQ(cues.take(), expected) << control;
        h.release(control);
    }
}

TEST(SoundCues, EveryRecordingOfEveryCueIsDrawnOverTime)
{
    // A round plays one NO cue. If the six are drawn evenly, one given recording stays unheard
    // through 60 rounds with a chance of (5/6)^60, about 1 in 56,000.
    Harness h;
    // Each round: New Game picks, a miss, then a match that leaves the board unfinished.
    for (int round = 0; round < 60; ++round) {
        h.click("imgNewGame");
        layFaces(h, {1, 2, 1, 2});
        for (const char* card : {"img4_1", "img4_2"})
            h.click(card);
        h.advance(1000);
        for (const char* card : {"img4_1", "img4_3"})
            h.click(card);
        h.advance(1000);
    }
    const std::set<std::string> played(h.soundsPlayed().begin(), h.soundsPlayed().end());
    // Comparing whole sets also fails on a name that is not listed, such as a FIN tune.
    EXPECT_EQ(played, (std::set<std::string>{"CLICK1", "CLICK2", "CLICK3", "SMATCH1", "SMATCH2", "NO1", "NO2", "NO3",
                                             "NO4", "NO5", "NO6", "PICK1", "PICK2"}));
}

// The Options window's sound switch, turned off without opening the window, which would deal.
void switchSoundOff(Harness& h)
{
    h.get<ui::RadioButton>("TForm2.rbSoundOff").setChecked(true, ui::Notify::No);
    ASSERT_FALSE(h.state("TForm2.rbSoundOn").checked.value());
}

// Returns the second of two deals from a fixed seed, with the actions run in between. Random
// numbers drawn by the actions shift the sequence, so the second deal shows whether there were
// such draws.
std::vector<int> dealAfter(const std::function<void(Harness&)>& actions)
{
    Harness h({.calendarSeconds = 1'750'000'000});
    TForm1& form = h.form();
    // Notify::No sets the choice without its handler, so the board is mapped and dealt by the
    // explicit calls below.
    h.get<ui::RadioButton>("rbSix").setChecked(true, ui::Notify::No);
    form.mapBoardCells(36);
    form.newGame();
    actions(h);
    form.newGame();
    std::vector<int> faces;
    for (int k = 1; k <= 36; ++k)
        faces.push_back(h.state("img36_" + std::to_string(k)).tag);
    return faces;
}

TEST(SoundCues, SoundOffPlaysNothingAndDrawsNoRandomNumber)
{
    const auto play = [](Harness& h) {
        h.click("img36_1");
        h.click("img36_2");
        h.advance(1000);
        h.click("imgGameOptions");
        h.click("Shape61");
    };
    const auto untouched = dealAfter([](Harness&) {});
    const auto silent = dealAfter([&](Harness& h) {
        switchSoundOff(h);
        play(h);
        EXPECT_TRUE(h.soundsPlayed().empty());
    });
    // The counter-check: the same clicks with sound on must change the deal, or equal deals in the
    // silent run would prove nothing.
    const auto loud = dealAfter([&](Harness& h) {
        play(h);
        EXPECT_FALSE(h.soundsPlayed().empty());
    });
    EXPECT_EQ(silent, untouched) << "silent cues drew random numbers";
    EXPECT_NE(loud, untouched) << "the cues drew nothing, so this test shows nothing";
}

} // namespace
} // namespace tg::test
