#pragma once
// Headless backend: the way to test and automate the program. No window and
// no sound device; time is a virtual clock that moves only when told.
//
// The program runs its one event loop on a thread of its own; the driver (a
// test) posts input and advances time, then waits until the program is idle
// again, that is, until its loop would sleep. Only one of the two runs at any
// moment, so the program stays single-threaded in effect and everything it
// does is deterministic. Message boxes are toolkit windows like any other;
// their messages are also recorded.
#include "platform/clock.h"
#include "text/fonts.h"
#include "text/screen_text.h"
#include "ui/backend.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tg {

struct RecordedMessageBox {
    std::string title;
    std::string text;
};

class HeadlessBackend : public ui::Backend {
public:
    // With a screen size, texts are measured for the canvas filling that
    // screen, as the SDL backend measures them on it, and its size is the
    // screen's own mode. Without one texts are measured unscaled.
    explicit HeadlessBackend(VirtualClock& clock, std::optional<ui::Size> screen = std::nullopt);
    ~HeadlessBackend() override;

    // ui::Backend, called on the program's thread.
    std::optional<ui::InputEvent> waitEvent(std::optional<std::uint64_t> deadlineMs) override;
    void present(ui::Application& app) override;
    void messageShown(const std::string& title, const std::string& text) override;
    ui::Size textSize(const ui::Font& font, std::string_view text) override;
    void minimize() override;
    ui::DisplayMode currentDisplayMode() override;
    void changeDisplayMode(const ui::DisplayMode& mode) override;
    void setScreenSaverAllowed(bool allowed) override;
    void setSuspendAllowed(bool allowed) override;
    // From a worker of the program: the wake-up is held until the driver lets
    // it through (awaitWake), so the program still runs only when driven.
    void wake() override;

    // Driving, from the driver's thread.
    // Runs the program on its own thread and returns once it is idle or has ended.
    void start(std::function<void()> program);
    // Queues input and returns once the program has handled it and is idle.
    void post(const ui::InputEvent& event);
    // A finger of a touch screen: TouchDown, TouchMove or TouchUp at a point
    // of the canvas; `palm` as a device reporting a contact that large would.
    void postTouch(ui::InputEvent::Kind kind, std::int64_t finger, ui::Point at, bool palm = false);
    // Moves time forward, running every timer and animation deadline on the way.
    void advance(std::uint64_t ms);
    // Waits, at most `limit` of real time, for a wake-up from a worker of the
    // program, then lets the loop handle it and returns once the program is idle.
    void awaitWake(std::chrono::milliseconds limit);
    // Ends the program as a session end would and waits for its thread.
    void stop();
    bool ended() const;
    std::vector<RecordedMessageBox> messageBoxes() const;
    int framesPresented() const;
    // Every mode the program asked for, in order.
    std::vector<ui::DisplayMode> displayModeChanges() const;
    // What the program allows now: both until a window refuses them.
    bool screenSaverAllowed() const;
    bool suspendAllowed() const;
    // How often the program minimised its screen.
    int minimizeCount() const;

    static constexpr ui::DisplayMode screenMode{1024, 768, 32, 60};
    // Where the canvas lies on the screen now, as the SDL backend draws it
    // there (unscaled without a screen size).
    CanvasOnScreen canvas() const;

private:
    void waitUntilIdle(std::unique_lock<std::mutex>& lock);

    VirtualClock& clock_;
    FontLibrary fonts_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ui::InputEvent> queue_;
    std::optional<std::uint64_t> advanceTo_;
    bool idle_ = false;
    bool ended_ = false;
    bool stopping_ = false;
    std::vector<RecordedMessageBox> messageBoxes_;
    int framesPresented_ = 0;
    ui::DisplayMode screenMode_ = screenMode;
    double textScale_ = 1.0;
    std::optional<ui::Size> screen_;
    ui::DisplayMode displayMode_ = screenMode;
    std::vector<ui::DisplayMode> displayModeChanges_;
    bool screenSaverAllowed_ = true;
    bool suspendAllowed_ = true;
    int minimizeCount_ = 0;
    int wakesPosted_ = 0;
    int wakesDelivered_ = 0;
    std::thread thread_;
};

} // namespace tg
