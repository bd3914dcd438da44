// The toolkit's showing and hiding of windows: the hide event on every way a
// window goes, and pictures loaded only when their window is first shown.
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/headless/headless_backend.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tg::ui {
namespace {

using Log = std::vector<std::string>;

// The members are built in this order because each takes a reference to earlier ones. The
// destructor's body runs before they are destroyed, so the backend stops while the application
// still exists.
struct Rig {
    VirtualClock clock;
    HeadlessBackend backend{clock};
    Application app{backend, clock};

    ~Rig() { backend.stop(); }

    void start()
    {
        // Control comes back to the test while run() is still under way. The modal test depends on
        // this: it inspects the pop-up while showModal() has not yet returned.
        backend.start([this] { app.run(); });
    }
    void post(InputEvent event) { backend.post(event); }
};

class LayoutWindow : public Window {
public:
    LayoutWindow(Application& app, const std::string& className, const std::string& text, const HandlerTable& handlers,
                 const PictureLoader& loader)
        : Window(app, className)
    {
        // "TestLayout" is the name that a failed picture load has to mention in its message, which
        // a test below checks.
        buildWindow(*this, "TestLayout", text, handlers, loader);
    }
};

GraphicPtr twoFrames()
{
    // At 30 by 20 the picture differs from the 10 by 10 bounds in the layout, so sizing to the
    // picture can be seen. Each frame therefore holds 30 * 20 = 600 pixels.
    auto graphic = std::make_shared<Graphic>();
    graphic->width = 30;
    graphic->height = 20;
    graphic->name = "ANIM";
    for (int frame = 0; frame < 2; ++frame)
        graphic->frames.push_back({std::vector<std::uint32_t>(600, 0xFF000000u), 100});
    return graphic;
}

// A main window with a pop-up window whose picture loads on its first showing.
struct PopUpRig : Rig {
    Log log;
    GraphicPtr art = twoFrames();
    // Read by the loader on each call, so a test can make one showing fail and the next succeed.
    bool artMissing = false;
    HandlerTable handlers{
        {"shown", Control::NotifyHandler([this](Control&) { log.push_back("shown"); })},
        {"hidden", Control::NotifyHandler([this](Control&) { log.push_back("hidden"); })},
        {"closing", Control::NotifyHandler([this](Control&) { log.push_back("closing"); })},
    };
    // Must be declared before popUp, which is built with it and with the handlers. It logs before
    // looking at artMissing, so a failed attempt leaves an entry too, and it returns the same
    // shared graphic each time, so tests can compare pointers.
    PictureLoader loader = [this](const std::string& type, int id, const std::string& name) -> GraphicPtr {
        log.push_back("load " + type + " " + std::to_string(id) + " " + name);
        return artMissing ? nullptr : art;
    };
    Window& main = app.createWindow<Window>("TMain");
    LayoutWindow& popUp = app.createWindow<LayoutWindow>("TPopUp", R"({
      "class": "TPopUp", "clientWidth": 100, "clientHeight": 80, "position": "screenCenter",
      "events": {"onShow": "shown", "onHide": "hidden", "onClose": "closing"},
      "controls": [
        {"name": "art", "type": "picture", "bounds": [5, 5, 10, 10], "autoSize": true, "loadOnShow": true,
         "picture": {"type": "GIF", "name": "ANIM"}}
      ]})", handlers, loader);
    Picture& picture = popUp.get<Picture>("art");

    PopUpRig()
    {
        app.setTitle("Show Hide Test");
        main.setClientSize({800, 600});
    }
};

TEST(ToolkitShowHide, OnHideRunsOnceOnEveryWayAShownWindowGoes)
{
    struct Case {
        const char* name;
        std::function<void(PopUpRig&)> hide;
        Log expected;
    };
    // Closing runs onClose before onHide, while hide() and setVisible(false) skip onClose
    // altogether.
    const std::vector<Case> cases{
        {"hidden", [](PopUpRig& rig) { rig.popUp.hide(); }, {"hidden"}},
        {"made invisible", [](PopUpRig& rig) { rig.popUp.setVisible(false); }, {"hidden"}},
        {"closed by the program", [](PopUpRig& rig) { rig.popUp.close(); }, {"closing", "hidden"}},
        {"a close request from outside",
         [](PopUpRig& rig) {
             WindowMessage message{.kind = MessageKind::Close};
             rig.popUp.deliver(message);
         },
         {"closing", "hidden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopUpRig rig;
        rig.popUp.show();
        // Drops the load and show entries, leaving just what the hiding itself adds.
        rig.log.clear();
        c.hide(rig);
        EXPECT_EQ(rig.log, c.expected);
        EXPECT_FALSE(rig.popUp.visible());
        // A window already hidden goes nowhere.
        rig.log.clear();
        // Repeating a close on the hidden window must not run onClose either, hence the empty log
        // for all four cases.
        c.hide(rig);
        rig.popUp.hide();
        EXPECT_TRUE(rig.log.empty());
    }
}

TEST(ToolkitShowHide, HidingAModalWindowEndsItsLoopAfterOnHide)
{
    PopUpRig rig;
    // showModal() holds this handler until the pop-up is gone, so "modal returned" can be logged
    // only after the loop has ended. Its place behind "hidden" in the log proves the order.
    rig.main.onShow = [&rig](Control&) {
        rig.popUp.showModal();
        rig.log.push_back("modal returned");
    };
    rig.start();
    ASSERT_TRUE(rig.popUp.isModal());
    rig.post(InputEvent{.kind = InputEvent::Kind::Message, .message = {.kind = MessageKind::Close}});
    EXPECT_FALSE(rig.popUp.visible());
    EXPECT_EQ(rig.log, (Log{"load GIF 0 ANIM", "shown", "closing", "hidden", "modal returned"}));
}

TEST(ToolkitShowHide, APictureLoadedOnShowIsHeldOnlyWhileItsWindowShows)
{
    PopUpRig rig;
    EXPECT_TRUE(rig.log.empty()) << "building loads nothing";
    EXPECT_EQ(rig.picture.graphic(), nullptr);
    EXPECT_TRUE(rig.picture.graphicPending());

    rig.popUp.show();
    EXPECT_EQ(rig.log, (Log{"load GIF 0 ANIM", "shown"})) << "loaded before the show handler runs";
    EXPECT_EQ(rig.picture.graphic(), rig.art);
    EXPECT_FALSE(rig.picture.graphicPending());
    EXPECT_EQ(rig.picture.bounds(), (Rect{5, 5, 30, 20})) << "sized to the picture";

    // The hide handler still sees the picture; once hidden the window holds none.
    bool heldWhileHiding = false;
    // Replaces the layout's handler, which is why the log compared further down has no "hidden"
    // between the two showings.
    rig.popUp.onHide = [&rig, &heldWhileHiding](Control&) { heldWhileHiding = rig.picture.graphic() == rig.art; };
    rig.popUp.hide();
    EXPECT_TRUE(heldWhileHiding);
    EXPECT_EQ(rig.picture.graphic(), nullptr);
    EXPECT_TRUE(rig.picture.graphicPending());
    EXPECT_EQ(rig.picture.bounds(), (Rect{5, 5, 30, 20})) << "keeps its place while hidden";

    // Time passes while the window is hidden, yet the picture loaded afresh must start at frame 0.
    rig.clock.advance(150);
    rig.popUp.show();
    EXPECT_EQ(rig.log, (Log{"load GIF 0 ANIM", "shown", "load GIF 0 ANIM", "shown"}));
    EXPECT_EQ(rig.picture.graphic(), rig.art);
    EXPECT_EQ(rig.picture.currentFrame(), 0u);
}

TEST(ToolkitShowHide, APictureThatFailsToLoadOnShowIsReportedAndTriedAgain)
{
    PopUpRig rig;
    rig.artMissing = true;
    rig.main.onShow = [&rig](Control&) { rig.popUp.show(); };
    // Gives the test something to click later: its handler shows the pop-up a second time, from
    // inside the running program.
    Panel& again = rig.main.add(std::make_unique<Panel>());
    again.setBounds({0, 0, 100, 100});
    again.onClick = [&rig](Control&) { rig.popUp.show(); };
    rig.start();
    // The window shows without its picture once the message is dismissed.
    ASSERT_EQ(rig.backend.messageBoxes().size(), 1u);
    const std::string message = rig.backend.messageBoxes()[0].text;
    for (const char* word : {"TestLayout", "art", "picture"})
        EXPECT_NE(message.find(word), std::string::npos) << message << " does not name " << word;
    Window* box = rig.app.activeWindow();
    ASSERT_NE(box, nullptr);
    Control* ok = box->find("btnOK");
    ASSERT_NE(ok, nullptr);
    const Rect screen = box->screenBounds();
    // The button's position is relative to the box, so the box's place on the screen is added
    // before aiming at the centre. A box at 300 with a button at 40 that is 80 wide gives 300 + 40
    // + 40 = 380.
    const Point at{screen.left + ok->left() + ok->width() / 2, screen.top + ok->top() + ok->height() / 2};
    rig.post(InputEvent{.kind = InputEvent::Kind::MouseDown, .at = at});
    rig.post(InputEvent{.kind = InputEvent::Kind::MouseUp, .at = at});
    EXPECT_TRUE(rig.popUp.visible());
    EXPECT_EQ(rig.picture.graphic(), nullptr);
    EXPECT_TRUE(rig.picture.graphicPending());
    // One load entry shows that the failure was not retried during the same showing.
    EXPECT_EQ(rig.log, (Log{"load GIF 0 ANIM", "shown"}));

    // Shown again once the picture is there, it loads it.
    rig.post(InputEvent{.kind = InputEvent::Kind::Message, .message = {.kind = MessageKind::Close}});
    ASSERT_FALSE(rig.popUp.visible());
    rig.artMissing = false;
    // This point lies inside the 100 by 100 panel, and the pop-up has to be closed first for the
    // click to reach the main window.
    rig.post(InputEvent{.kind = InputEvent::Kind::MouseDown, .at = {50, 50}});
    rig.post(InputEvent{.kind = InputEvent::Kind::MouseUp, .at = {50, 50}});
    EXPECT_TRUE(rig.popUp.visible());
    EXPECT_EQ(rig.picture.graphic(), rig.art);
    // Still the one box from the first failure: the second showing found its picture and reported
    // nothing.
    EXPECT_EQ(rig.backend.messageBoxes().size(), 1u);
    EXPECT_EQ(rig.log, (Log{"load GIF 0 ANIM", "shown", "closing", "hidden", "load GIF 0 ANIM", "shown"}));
}

} // namespace
} // namespace tg::ui
