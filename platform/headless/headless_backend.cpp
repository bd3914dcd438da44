/*
 * Runs a program on a thread of its own while the controlling thread feeds it input and virtual
 * time in lockstep. Each step changes the shared state under mutex_, notifies changed_ and blocks
 * until the program is waiting in waitEvent again with nothing left to handle, or has ended. What
 * the program shows or changes meanwhile is recorded for reading back. Input can be posted only
 * after start, and stop has to come before another start.
 */
#include "platform/headless/headless_backend.h"

#include "platform/error.h"

#include <SDL_thread.h>

#include <exception>

namespace tg {

HeadlessBackend::HeadlessBackend(VirtualClock& clock, std::optional<ui::Size> screen) : clock_(clock), screen_(screen)
{
    if (screen_) {
        screenMode_ = {screen_->width, screen_->height, screenMode.bitsPerPixel, screenMode.refreshRate};
        displayMode_ = screenMode_;
        textScale_ = CanvasOnScreen::fillingScale(screen_->width, screen_->height);
    }
}

CanvasOnScreen HeadlessBackend::canvas() const
{
    if (!screen_)
        return {};
    return CanvasOnScreen::fit(screen_->width, screen_->height);
}

HeadlessBackend::~HeadlessBackend()
{
    // Destroying a std::thread that is still joinable terminates the process, so the program is
    // joined first.
    stop();
}

std::optional<ui::InputEvent> HeadlessBackend::waitEvent(std::optional<std::uint64_t> deadlineMs)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Queued input goes out before a pending advance or a stop, so nothing already posted is
        // lost to the Quit below.
        if (!queue_.empty()) {
            ui::InputEvent event = queue_.front();
            queue_.pop_front();
            return event;
        }
        if (advanceTo_) {
            // The target stays set when a deadline falls within it, so one advance fires several
            // timers, each at its own time. From 1000, advance(500) aims at 1500: a deadline of
            // 1200 returns at 1200, and a following one of 1700 leaves the clock at 1500 and
            // clears the target.
            if (deadlineMs && *deadlineMs <= *advanceTo_) {
                // A deadline already past must not turn the clock back.
                if (*deadlineMs > clock_.monotonicMs())
                    clock_.setMonotonicMs(*deadlineMs);
                return std::nullopt;
            }
            clock_.setMonotonicMs(*advanceTo_);
            advanceTo_.reset();
        }
        if (stopping_)
            return ui::InputEvent{.kind = ui::InputEvent::Kind::Quit};
        idle_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !queue_.empty() || advanceTo_ || stopping_; });
    }
}

void HeadlessBackend::present(ui::Application&)
{
    std::lock_guard lock(mutex_);
    ++framesPresented_;
}

void HeadlessBackend::messageShown(const std::string& title, const std::string& text)
{
    std::lock_guard lock(mutex_);
    messageBoxes_.push_back({title, text});
}

ui::Size HeadlessBackend::textSize(const ui::Font& font, std::string_view text)
{
    return fonts_.measure(font, text, textScale_);
}

void HeadlessBackend::minimize()
{
    std::lock_guard lock(mutex_);
    ++minimizeCount_;
}

int HeadlessBackend::minimizeCount() const
{
    std::lock_guard lock(mutex_);
    return minimizeCount_;
}

ui::DisplayMode HeadlessBackend::currentDisplayMode()
{
    std::lock_guard lock(mutex_);
    return displayMode_;
}

void HeadlessBackend::changeDisplayMode(const ui::DisplayMode& mode)
{
    std::lock_guard lock(mutex_);
    displayMode_ = mode;
    displayModeChanges_.push_back(mode);
}

void HeadlessBackend::setScreenSaverAllowed(bool allowed)
{
    std::lock_guard lock(mutex_);
    screenSaverAllowed_ = allowed;
}

void HeadlessBackend::setSuspendAllowed(bool allowed)
{
    std::lock_guard lock(mutex_);
    suspendAllowed_ = allowed;
}

bool HeadlessBackend::screenSaverAllowed() const
{
    std::lock_guard lock(mutex_);
    return screenSaverAllowed_;
}

bool HeadlessBackend::suspendAllowed() const
{
    std::lock_guard lock(mutex_);
    return suspendAllowed_;
}

std::vector<ui::DisplayMode> HeadlessBackend::displayModeChanges() const
{
    std::lock_guard lock(mutex_);
    return displayModeChanges_;
}

void HeadlessBackend::wake()
{
    std::lock_guard lock(mutex_);
    ++wakesPosted_;
    changed_.notify_all();
}

void HeadlessBackend::awaitWake(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    // Wakes posted before this call count too, and the wait releases the mutex so that wake() can
    // get in.
    if (!changed_.wait_for(lock, limit, [this] { return ended_ || wakesPosted_ > wakesDelivered_; }))
        throw Error("No worker of the program woke its loop within " + std::to_string(limit.count()) + " ms");
    if (ended_)
        return;
    // Wakes merge: three posted since the last delivery become one Wake event.
    wakesDelivered_ = wakesPosted_;
    // Left true, idle_ would let waitUntilIdle return as soon as the event is popped, while the
    // program is still handling it.
    idle_ = false;
    queue_.push_back({.kind = ui::InputEvent::Kind::Wake});
    changed_.notify_all();
    waitUntilIdle(lock);
}

void HeadlessBackend::start(std::function<void()> program)
{
    std::unique_lock lock(mutex_);
    // A program that ended by itself keeps its thread joinable, so start still throws until stop
    // has joined it.
    if (thread_.joinable())
        throw Error("The headless program is already running");
    idle_ = false;
    ended_ = false;
    thread_ = std::thread([this, program = std::move(program)] {
        try {
            program();
        } catch (const std::exception& error) {
            // messageShown locks mutex_ itself, so it has to run before the lock below is taken.
            messageShown("uncaught error", error.what());
        }
        // SDL keeps per-thread state (its error text) that only its own threads free by themselves.
        SDL_TLSCleanup();
        std::lock_guard done(mutex_);
        ended_ = true;
        changed_.notify_all();
    });
    waitUntilIdle(lock);
}

void HeadlessBackend::waitUntilIdle(std::unique_lock<std::mutex>& lock)
{
    // The wait gives up the mutex, which the program's thread needs to make progress.
    changed_.wait(lock, [this] { return ended_ || (idle_ && queue_.empty() && !advanceTo_); });
}

void HeadlessBackend::post(const ui::InputEvent& event)
{
    std::unique_lock lock(mutex_);
    if (ended_ || !thread_.joinable())
        throw Error("The program is not running, so it cannot take input");
    queue_.push_back(event);
    idle_ = false;
    changed_.notify_all();
    waitUntilIdle(lock);
}

void HeadlessBackend::postTouch(ui::InputEvent::Kind kind, std::int64_t finger, ui::Point at, bool palm)
{
    if (kind != ui::InputEvent::Kind::TouchDown && kind != ui::InputEvent::Kind::TouchMove && kind != ui::InputEvent::Kind::TouchUp)
        throw Error("A touch is a finger down, moved or lifted");
    post({.kind = kind, .at = at, .finger = finger, .palm = palm});
}

void HeadlessBackend::advance(std::uint64_t ms)
{
    std::unique_lock lock(mutex_);
    if (ended_ || !thread_.joinable()) {
        // With no program running there are no deadlines to honour, so the clock jumps straight to
        // the new time.
        clock_.advance(ms);
        return;
    }
    advanceTo_ = clock_.monotonicMs() + ms;
    idle_ = false;
    changed_.notify_all();
    waitUntilIdle(lock);
}

void HeadlessBackend::stop()
{
    {
        // The lock ends with this block: the program needs the mutex to receive Quit and finish,
        // so joining while holding it would deadlock.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    // Cleared only after the join, so each waitEvent until then can answer Quit, while a later
    // start does not quit at once.
    stopping_ = false;
}

bool HeadlessBackend::ended() const
{
    std::lock_guard lock(mutex_);
    return ended_;
}

std::vector<RecordedMessageBox> HeadlessBackend::messageBoxes() const
{
    std::lock_guard lock(mutex_);
    return messageBoxes_;
}

int HeadlessBackend::framesPresented() const
{
    std::lock_guard lock(mutex_);
    return framesPresented_;
}


} // namespace tg
