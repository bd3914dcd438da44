// What the toolkit reports damaged to the backend at each present: the
// rectangles of the canvas that changed, so a backend redraws only those.
#include "platform/clock.h"
#include "platform/headless/headless_backend.h"
#include "ui/application.h"
#include "ui/controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tg::ui {
namespace {

// The headless backend, recording what each present was asked to draw.
class DamageRecorder : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    // Both lists gain one entry per present, so the same index in each describes the same present
    // and their size counts the presents so far.
    void present(Application& app) override
    {
        everything.push_back(app.everythingDamaged());
        rects.push_back(app.damagedRects());
        HeadlessBackend::present(app);
    }
    std::vector<bool> everything;
    std::vector<std::vector<Rect>> rects;
};

// Hands the new control to parent and returns a reference to it. The bounds count from parent's
// corner: the label at 10, 20 in the board at 100, 100 shows up on the canvas at 110, 120.
template <class T> T& place(Control& parent, const std::string& name, Rect bounds)
{
    T& control = parent.add(std::make_unique<T>());
    control.setName(name);
    control.setBounds(bounds);
    return control;
}

// Two frames of 2 x 2 pixels, opaque black then opaque white, each lasting 100 ms.
GraphicPtr twoFrames()
{
    auto graphic = std::make_shared<Graphic>();
    graphic->width = 2;
    graphic->height = 2;
    graphic->frames.push_back({std::vector<std::uint32_t>(4, 0xFF000000u), 100});
    graphic->frames.push_back({std::vector<std::uint32_t>(4, 0xFFFFFFFFu), 100});
    return graphic;
}

// A main window with a trigger panel (top left), a panel holding a label, a
// hidden panel holding a label, and a dialog of 200 x 100 centred on the
// canvas (at 300, 250) holding a shape.
struct Scene {
    // The order of these members matters: each is built from ones above it, the backend from the
    // clock, the application from both, the controls from the windows.
    VirtualClock clock;
    DamageRecorder backend{clock};
    Application app{backend, clock};
    Window& main = app.createWindow<Window>("Main");
    Window& dialog = app.createWindow<Window>("Dialog");
    Panel& trigger = place<Panel>(main, "trigger", {0, 0, 20, 20});
    Panel& board = place<Panel>(main, "board", {100, 100, 400, 300});
    Label& label = place<Label>(board, "label", {10, 20, 50, 16});
    Panel& hidden = place<Panel>(main, "hidden", {600, 100, 100, 100});
    Label& hiddenLabel = place<Label>(hidden, "hiddenLabel", {5, 5, 50, 16});
    Shape& shape = place<Shape>(dialog, "shape", {20, 30, 40, 10});
    Picture& picture = place<Picture>(main, "picture", {700, 500, 30, 40});

    Scene()
    {
        main.setClientSize({800, 600});
        dialog.setClientSize({200, 100});
        // On the 800 x 600 canvas this gives (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
        dialog.setPosition(WindowPosition::ScreenCenter);
        // With automatic sizing off, a new caption leaves the label at 50 x 16, the size the
        // expected rectangles rely on.
        label.setAutoSize(false);
        hiddenLabel.setAutoSize(false);
        hidden.setVisible(false);
        // Started last, so the setup above belongs to the first, full present and not to the
        // damage of a tested change.
        backend.start([this] { app.run(); });
    }
    // Runs before the members are destroyed, while the application that the started function uses
    // still exists.
    ~Scene() { backend.stop(); }

    // Runs the change on the program's thread, as a click's handler, and
    // returns what the present after it was asked to draw.
    std::vector<Rect> damageOf(const std::function<void(Scene&)>& change)
    {
        // The change is captured by copy because the handler stays on the trigger after this call
        // returns. The next call replaces it.
        trigger.onClick = [this, change](Control&) { change(*this); };
        const std::size_t before = backend.rects.size();
        // The point 5, 5 lies in the 20 x 20 trigger and outside the dialog, so the click works
        // with the dialog shown too.
        backend.post(InputEvent{.kind = InputEvent::Kind::MouseDown, .at = {5, 5}});
        backend.post(InputEvent{.kind = InputEvent::Kind::MouseUp, .at = {5, 5}});
        // Without a new present the last entry would belong to an earlier change.
        if (backend.rects.size() == before)
            return {};
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(backend.rects.size(), before + 1) << "one present after the change";
        EXPECT_FALSE(backend.everything.back()) << "the whole canvas was damaged";
        return backend.rects.back();
    }
};

TEST(ToolkitDamage, AChangeDamagesOnlyTheRectanglesOfTheCanvasItChanges)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        std::vector<Rect> damaged;
    };
    // The lists are compared in order, the old place before the new one. In the last case the
    // label lands at 100 + 490 = 590, so 10 of its 16 rows remain above 600; it is cut to the
    // canvas, not to the board it has left.
    const std::vector<Case> cases{
        {"a caption", [](Scene& s) { s.label.setCaption("12:34"); }, {{110, 120, 50, 16}}},
        {"a colour", [](Scene& s) { s.label.setColor(colors::white); }, {{110, 120, 50, 16}}},
        {"a font's colour", [](Scene& s) { s.label.setFont(Font{.color = colors::white}); }, {{110, 120, 50, 16}}},
        {"a control hidden", [](Scene& s) { s.label.setVisible(false); }, {{110, 120, 50, 16}}},
        {"a control disabled", [](Scene& s) { s.label.setEnabled(false); }, {{110, 120, 50, 16}}},
        {"a control moved: where it was and where it is", [](Scene& s) { s.label.setBounds({200, 20, 50, 16}); },
         {{110, 120, 50, 16}, {300, 120, 50, 16}}},
        {"a panel's colour: the panel, children included", [](Scene& s) { s.board.setColor(colors::gray); },
         {{100, 100, 400, 300}}},
        {"a change inside the panel's rectangle adds nothing", [](Scene& s) {
             s.board.setColor(colors::gray);
             s.label.setCaption("inside");
         },
         {{100, 100, 400, 300}}},
        {"a hidden panel shown", [](Scene& s) { s.hidden.setVisible(true); }, {{600, 100, 100, 100}}},
        {"a control of a hidden panel: nothing", [](Scene& s) { s.hiddenLabel.setCaption("unseen"); }, {}},
        {"a control of a hidden window: nothing", [](Scene& s) { s.shape.setBrushColor(colors::black); }, {}},
        {"a window shown: its place on the canvas", [](Scene& s) { s.dialog.show(); }, {{300, 250, 200, 100}}},
        {"a picture", [](Scene& s) { s.picture.setGraphic(twoFrames()); }, {{700, 500, 30, 40}}},
        {"a rectangle beyond the canvas is cut to it", [](Scene& s) { s.label.setBounds({390, 490, 50, 16}); },
         {{110, 120, 50, 16}, {490, 590, 50, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no change carries over into the next.
        Scene scene;
        EXPECT_EQ(scene.damageOf(c.change), c.damaged);
    }
}

TEST(ToolkitDamage, AControlOfAShownDialogIsDamagedWhereTheDialogPlacesIt)
{
    Scene scene;
    // Only brings the dialog up; its own damage is checked in the table above.
    scene.damageOf([](Scene& s) { s.dialog.show(); });
    // The dialog's 300, 250 plus the shape's 20, 30 gives 320, 280.
    EXPECT_EQ(scene.damageOf([](Scene& s) { s.shape.setBrushColor(colors::black); }), (std::vector<Rect>{{320, 280, 40, 10}}));
    EXPECT_EQ(scene.damageOf([](Scene& s) { s.dialog.hide(); }), (std::vector<Rect>{{300, 250, 200, 100}}));
}

TEST(ToolkitDamage, AnAnimationDamagesItsPictureAtEachNewFrameAndNothingElse)
{
    Scene scene;
    scene.damageOf([](Scene& s) { s.picture.setGraphic(twoFrames()); });
    // Counted after the present that first showed the picture, so only animation frames add to it.
    const std::size_t before = scene.backend.rects.size();
    // Exactly the first frame's time, which brings up the second.
    scene.backend.advance(100);
    ASSERT_EQ(scene.backend.rects.size(), before + 1);
    EXPECT_FALSE(scene.backend.everything.back());
    // The damage is the control's 30 x 40, not the graphic's 2 x 2.
    EXPECT_EQ(scene.backend.rects.back(), (std::vector<Rect>{{700, 500, 30, 40}}));
    // Halfway through the second frame's 100 ms.
    scene.backend.advance(50);
    EXPECT_EQ(scene.backend.rects.size(), before + 1) << "no new frame, nothing drawn";
}

TEST(ToolkitDamage, TheFirstPresentAndALostScreenDrawEverything)
{
    Scene scene;
    // Stops the test here if nothing was presented, as front() needs an entry.
    ASSERT_FALSE(scene.backend.everything.empty());
    EXPECT_TRUE(scene.backend.everything.front());
    scene.backend.post(InputEvent{.kind = InputEvent::Kind::Expose});
    EXPECT_TRUE(scene.backend.everything.back());
}

} // namespace
} // namespace tg::ui
