// Which sound the program plays at each moment, and the rule of choice.
#include "app/main_window.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <set>

namespace tg::test {
namespace {

void layFaces(Harness& h, const std::vector<int>& faces)
{
    for (int k = 1; k <= 4; ++k)
        h.get<ui::Picture>("img4_" + std::to_string(k)).setTag(faces[static_cast<std::size_t>(k - 1)]);
}

// The cues played since the last call, by prefix ("CLICK2" reads "CLICK").
class Cues {
public:
    explicit Cues(Harness& h) : h_(h), seen_(h.soundsPlayed().size()) {}
    std::vector<std::string> take()
    {
        std::vector<std::string> prefixes;
        const auto& played = h_.soundsPlayed();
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

TEST(SoundCues, CardsSoundWhenPickedAndTurnsWhenJudged)
{
    Harness h;
    EXPECT_TRUE(h.soundsPlayed().empty()) << "start-up plays no sound";
    layFaces(h, {1, 2, 1, 2});
    Cues cues(h);
    h.click("img4_1");
    EXPECT_EQ(cues.take(), Prefixes{"CLICK"});
    h.click("img4_1");
    EXPECT_EQ(cues.take(), Prefixes{"CLICK"}) << "the first card clicked again sounds but turns nothing";
    h.click("img4_2");
    EXPECT_EQ(cues.take(), Prefixes{"CLICK"});
    h.click("img4_3");
    EXPECT_EQ(cues.take(), Prefixes{}) << "a click while the turn waits is silent";
    h.advance(1000);
    EXPECT_EQ(cues.take(), Prefixes{"NO"});
    h.click("img4_1");
    h.click("img4_3");
    h.advance(1000);
    EXPECT_EQ(cues.take(), (Prefixes{"CLICK", "CLICK", "SMATCH"}));
}

TEST(SoundCues, PictureButtonsAndChoicesPickAndTheArrowsStaySilent)
{
    Harness h;
    Cues cues(h);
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
        EXPECT_EQ(cues.take(), expected) << control;
        h.release(control);
    }
}

TEST(SoundCues, EveryRecordingOfACueIsDrawnOverTime)
{
    Harness h;
    std::set<std::string> clicks;
    std::set<std::string> misses;
    for (int turn = 0; turn < 60; ++turn) {
        layFaces(h, {1, 2, 1, 2});
        h.click("img4_1");
        h.click("img4_2");
        h.advance(1000);
    }
    for (const std::string& name : h.soundsPlayed())
        (name.starts_with("CLICK") ? clicks : misses).insert(name);
    EXPECT_EQ(clicks, (std::set<std::string>{"CLICK1", "CLICK2", "CLICK3"}));
    EXPECT_EQ(misses, (std::set<std::string>{"NO1", "NO2", "NO3", "NO4", "NO5", "NO6"}));
}

// The Options window's sound switch, as the tests need it before that window is built.
void switchSoundOff(Harness& h)
{
    auto& options = h.app().createWindow<ui::Window>("TForm2");
    auto& on = options.add(std::make_unique<ui::RadioButton>());
    on.setName("rbSoundOn");
}

std::vector<int> dealAfter(const std::function<void(Harness&)>& actions)
{
    Harness h({.calendarSeconds = 1'750'000'000});
    TForm1& form = h.form();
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
    const auto loud = dealAfter([&](Harness& h) {
        play(h);
        EXPECT_FALSE(h.soundsPlayed().empty());
    });
    EXPECT_EQ(silent, untouched) << "silent cues drew random numbers";
    EXPECT_NE(loud, untouched) << "the cues drew nothing, so this test shows nothing";
}

} // namespace
} // namespace tg::test
