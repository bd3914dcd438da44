// Which mouse button does what in the main window: commands act when any button
// goes down; radio buttons without a command change only on a left click.
#include "app/main_window.h"
#include "tests/board_play.h"

#include <gtest/gtest.h>

#include <functional>

namespace tg::test {
namespace {

std::string buttonName(ui::MouseButton button)
{
    switch (button) {
    case ui::MouseButton::Left:
        return "left";
    case ui::MouseButton::Right:
        return "right";
    case ui::MouseButton::Middle:
        return "middle";
    }
    // Reached just by a value outside the enumerators; without it such a value would run off the
    // end of the function, which is undefined.
    return "?";
}

void openPanel(Harness& h)
{
    h.click("imgGameOptions");
}

bool gameChosen(Harness& h, const char* radio, const char* label)
{
    return *h.state(radio).checked && h.state("lblGame").caption == label;
}

// Looks at the board's last cell, whose number equals the cell count: cell 36 for rbSix. The
// radio, the page and the cell must all agree.
bool boardShown(Harness& h, const char* radio, const char* panel, int cells)
{
    return *h.state(radio).checked && h.state(panel).visible && faceDown(h, cellName(cells, cells));
}

// Back to the state after start-up with the left button: Pairs on a fresh 2 x 2
// board, card set 1, backing 101, endings on, the first logo, the panel closed.
void home(Harness& h)
{
    TForm1& form = h.form();
    // rbPairs, rbAniOn and the arrows lie on this panel, so it must be open before they are
    // clicked; the press tested before may have left it either way.
    if (!h.state("pnlChange").visible)
        openPanel(h);
    h.click("rbPairs");
    h.click("rbAniOn");
    // Takes the shorter way round, counting on set 18 to lead back to 1: from 18 one click up,
    // from 9 eight down, from 10 nine up.
    while (form.cardSetIndex != 1)
        h.click(form.cardSetIndex > 9 ? "imgSetUp" : "imgSetDown");
    // The same round trip over backings 101 to 150: 126 needs 25 clicks up, 125 needs 24 down.
    while (form.backingId != 101)
        h.click(form.backingId > 125 ? "imgBGUp" : "imgBGDown");
    h.click("imgDone");
    h.click("rbTwo");
    while (h.state("imgLogo").pictureId != 201)
        h.click("imgLogo");
}

TEST(MouseButtons, CommandsReactToEveryButtonAndRadiosOnlyToTheLeft)
{
    // One row: bring about a state where done is false, press, and look again. An empty before
    // means that the state home leaves will do.
    struct Press {
        const char* control;
        std::function<void(Harness&)> before; // made with the left button
        std::function<bool(Harness&)> done;
        bool leftOnly = false;
        std::optional<ui::Point> at = {}; // a point of the control's own, where its centre is another's
    };
    // Where home's state will not do, before prepares another: rbTwo starts from 6 x 6, since home
    // ends on 2 x 2. home does not restore the board colour, so the Shape282 row first picks
    // Shape61. Panel4 has a point of its own because imgDone covers its centre: (170, 540) is 10
    // in and 10 down from Panel4's corner at (160, 530).
    const Press presses[] = {
        {"img4_1", {}, [](Harness& h) { return faceUp(h, "img4_1"); }},
        {"imgNewGame", [](Harness& h) { h.click("img4_1"); }, [](Harness& h) { return faceDown(h, "img4_1") && !h.form().clockRunning; }},
        {"rbTwo", [](Harness& h) { h.click("rbSix"); }, [](Harness& h) { return boardShown(h, "rbTwo", "pnlTwo", 4); }},
        {"rbThree", {}, [](Harness& h) { return boardShown(h, "rbThree", "pnlThree", 12); }},
        {"rbFour", {}, [](Harness& h) { return boardShown(h, "rbFour", "pnlFour", 16); }},
        {"rbSix", {}, [](Harness& h) { return boardShown(h, "rbSix", "pnlSix", 36); }},
        {"imgGameOptions", {}, [](Harness& h) { return h.state("pnlChange").visible; }},
        {"imgLogo", {}, [](Harness& h) { return h.state("imgLogo").pictureId == 202; }},
        {"imgSetUp", openPanel, [](Harness& h) { return h.state("imgSet").pictureSource == "Bin/Set2.zip"; }},
        {"imgSetDown", openPanel, [](Harness& h) { return h.state("imgSet").pictureSource == "Bin/Set18.zip"; }},
        {"imgBGUp", openPanel, [](Harness& h) { return h.state("imgBG").pictureId == 102; }},
        {"imgBGDown", openPanel, [](Harness& h) { return h.state("imgBG").pictureId == 150; }},
        {"Shape282", [](Harness& h) { openPanel(h); h.click("Shape61"); }, [](Harness& h) { return h.state("pnlTwo").color == ui::Color::rgb(255, 255, 255); }},
        {"imgMatch", openPanel, [](Harness& h) { return gameChosen(h, "rbMatch4", "Match 4"); }},
        {"rbMatch4", openPanel, [](Harness& h) { return gameChosen(h, "rbMatch4", "Match 4"); }},
        {"imgSteps", openPanel, [](Harness& h) { return gameChosen(h, "rbSteps", "Steps"); }},
        {"rbSteps", openPanel, [](Harness& h) { return gameChosen(h, "rbSteps", "Steps"); }},
        {"imgPairs", [](Harness& h) { openPanel(h); h.click("rbSteps"); }, [](Harness& h) { return gameChosen(h, "rbPairs", "Pairs"); }},
        {"rbPairs", [](Harness& h) { openPanel(h); h.click("rbSteps"); }, [](Harness& h) { return gameChosen(h, "rbPairs", "Pairs"); }},
        {"imgDone", openPanel, [](Harness& h) { return !h.state("pnlChange").visible && faceDown(h, "img4_1"); }},
        {"Panel4", openPanel, [](Harness& h) { return !h.state("pnlChange").visible && faceDown(h, "img4_1"); }, false, ui::Point{170, 540}},
        {"rbAniOff", openPanel, [](Harness& h) { return *h.state("rbAniOff").checked && !*h.state("rbAniOn").checked; }, true},
        {"rbAniOn", [](Harness& h) { openPanel(h); h.click("rbAniOff"); }, [](Harness& h) { return *h.state("rbAniOn").checked && !*h.state("rbAniOff").checked; }, true},
    };
    for (const ui::MouseButton button : {ui::MouseButton::Left, ui::MouseButton::Right, ui::MouseButton::Middle}) {
        Harness h;
        for (const Press& press : presses) {
            SCOPED_TRACE(std::string(press.control) + ", " + buttonName(button) + " button");
            home(h);
            if (press.before)
                press.before(h);
            // Without this a press that did nothing could pass, because done held already.
            ASSERT_FALSE(press.done(h)) << "already so before the press";
            const ui::Point at = press.at.value_or(h.centreOf(press.control));
            h.pressAt(at, button);
            // A command acts as the button goes down; a radio's own change waits for the left button's release.
            EXPECT_EQ(press.done(h), !press.leftOnly) << "after the press";
            h.releaseAt(at, button);
            // What a command did must still hold after the release. For rbAniOff and rbAniOn done
            // must be false after a right or middle click and true after a left one.
            EXPECT_EQ(press.done(h), !press.leftOnly || button == ui::MouseButton::Left) << "after the release";
        }
    }
}

} // namespace
} // namespace tg::test
