#pragma once
// The application: its windows, the one event loop and its nested loops, the
// timers, the pseudo-random generator and the default error handling.
#include "platform/clock.h"
#include "platform/random.h"
#include "ui/backend.h"
#include "ui/touch.h"
#include "ui/window.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tg::ui {

class Picture;

class Application : private TouchHost {
public:
    static constexpr Size screenSize{800, 600};

    Application(Backend& backend, const Clock& clock);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    Backend& backend() const { return backend_; }
    const Clock& clock() const { return clock_; }
    std::uint64_t now() const override { return clock_.monotonicMs(); }
    Random& random() { return random_; }

    // Windows live until the application ends; the first one created is the main window.
    template <class W, class... Args> W& createWindow(Args&&... args)
    {
        auto window = std::make_unique<W>(*this, std::forward<Args>(args)...);
        W& ref = *window;
        windows_.push_back(std::move(window));
        return ref;
    }
    Window* mainWindow() const { return windows_.empty() ? nullptr : windows_.front().get(); }
    Window* findWindow(const std::string& className) const;
    const std::vector<std::unique_ptr<Window>>& windows() const { return windows_; }
    // Shown windows from bottom to top.
    const std::vector<Window*>& stacking() const { return stacking_; }
    Window* activeWindow() const;

    // Runs the loop until the main window has closed.
    void run();
    // A nested loop: the same dispatch until done() holds or the program ends.
    void processMessages(const std::function<bool()>& done);
    bool terminated() const { return terminated_; }
    void terminate();
    // The session is ending (a logout, SIGTERM, SIGHUP): nobody is there to
    // dismiss a message box, so from then on messages go on record only.
    bool sessionEnding() const { return sessionEnding_; }

    // The default error handling: a message box titled with the application title.
    void showError(const std::exception& error);
    // Shows the text in a modal message box and returns when it is dismissed or the program ends.
    void messageBox(const std::string& text);
    // Runs a handler; an error escaping it is shown and the program runs on.
    void guarded(const std::function<void()>& handler);
    // Safe from any thread: runs the task on the loop's thread, guarded, once
    // the backend's wake-up reaches the loop (a nested loop's as well).
    void post(std::function<void()> task);
    // On the loop's thread: runs the task, guarded, once run()'s loop has drawn
    // the next frame, so work the first frame does not need waits until it shows.
    // A frame drawn while the windows are still being created does not count.
    void afterNextFrame(std::function<void()> task);

    // The whole canvas is drawn again at the next present (the screen lost what it showed).
    void invalidate();
    // A rectangle of the canvas changed and is drawn again at the next present:
    // the backend redraws only the damaged rectangles, so a change costs what it covers.
    void invalidate(Rect area);
    bool everythingDamaged() const { return everythingDamaged_; }
    // The damaged rectangles, none inside another, clipped to the canvas.
    const std::vector<Rect>& damagedRects() const { return damagedRects_; }
    void dispatch(const InputEvent& event);
    // Runs every timer whose tick is due; returns the earliest deadline still ahead.
    std::optional<std::uint64_t> runDueTimers();

    // Book-keeping of Window.
    void windowShown(Window& window);
    void windowHidden(Window& window);
    void pushModal(Window& window);
    void popModal(Window& window);
    void forgetWindow(Window& window);

private:
    // What touch input may do here (TouchHost).
    bool mouseButtonDown() const override { return mousePressed_; }
    Control* targetAt(Point at) const override;
    void dispatchMouse(const InputEvent& event) override;
    Control* pressedControl() const override { return captured_; }
    void forgetPress() override { captured_ = nullptr; }
    void pointerLeft(Window& window) override;

    // Asks the shown windows, whenever they change, whether one refuses the
    // screen saver or a suspend, and tells the backend what the answer allows.
    void askAboutIdleActions();
    Window* windowAt(Point at) const;
    // Whether the mouse waits: a finger has the turn, or the press of this release was ignored.
    bool mouseGivesWay(const InputEvent& event);
    // What lies under a pointer at rest changed: a window showed, or the
    // control the pointer was over hid (see hovered_).
    void refreshHover();
    // The mouse's pointer moved (or rests): the move goes to what is there.
    void hoverAt(const InputEvent& move);
    std::optional<std::uint64_t> nextAnimationFrame();
    // Damages the shown animated pictures whose frame moved on since last drawn.
    void damageAnimationFrames();
    void drawDamage();

    Backend& backend_;
    const Clock& clock_;
    Random random_;
    // Tasks posted from other threads; declared before the windows so a window's
    // worker thread may still post while the windows are destroyed.
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> afterFrame_;
    bool running_ = false;
    std::string title_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<Window*> stacking_;
    std::vector<Window*> modalStack_;
    Control* captured_ = nullptr;
    MouseButton capturedButton_ = MouseButton::Left;
    // A button of the mouse itself is down (not a finger's press).
    bool mousePressed_ = false;
    // Mouse presses ignored while a finger had the turn: their releases are ignored too.
    bool mousePressIgnored_ = false;
    // Where the mouse last moved, while it has the turn: hover is worked out
    // again from there when the windows change under a pointer at rest.
    std::optional<Point> pointer_;
    // The control the last move went to, and its window. The control may be
    // gone: it is only compared and looked for in its window, never followed.
    const Control* hovered_ = nullptr;
    Window* hoveredWindow_ = nullptr;
    // Shown since the loop last looked: lit by a pointer resting over them.
    std::vector<Window*> freshlyShown_;
    TouchInput touch_{*this};
    bool terminated_ = false;
    bool sessionEnding_ = false;
    bool everythingDamaged_ = true;
    std::vector<Rect> damagedRects_;
    bool shownWindowsChanged_ = true;
    std::optional<bool> screenSaverAllowed_;
    std::optional<bool> suspendAllowed_;
};

} // namespace tg::ui
