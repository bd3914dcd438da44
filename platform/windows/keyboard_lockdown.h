#pragma once
// The keyboard lockdown on Windows: SDL's keyboard grab, which SDL makes a
// low-level keyboard hook while the window has the focus. The hook swallows
// the Windows keys, Alt, Tab and Esc before the system acts on them, so
// Alt+Tab, the Windows key, Alt+Esc, Ctrl+Esc and Alt+F4 stay in the game.
// Ctrl+Alt+Del is the system's secure attention sequence: no program can
// hold it back.
#include "platform/system_keys.h"

struct SDL_Window;
struct SDL_SysWMmsg;

namespace tg {

// Windows has one video driver: nothing to choose before SDL starts.
struct VideoDriverChoice {};
VideoDriverChoice chooseVideoDriver();

class KeyboardLockdown {
public:
    KeyboardLockdown(SDL_Window* window, VideoDriverChoice);
    KeyboardLockdown(const KeyboardLockdown&) = delete;
    KeyboardLockdown& operator=(const KeyboardLockdown&) = delete;

    void setLocked(bool locked);
    bool locked() const { return locked_; }
    // SDL takes the hook at each focus gain and lets it go at each loss; a
    // loss while locked is remembered for the parent.
    void focusGained();
    void focusLost();
    // Windows says nothing the lockdown waits for: the hook holds as soon as it is set.
    void shown() {}
    void windowSystemEvent(const SDL_SysWMmsg&) {}
    bool wantsRetry() const { return false; }
    void retry() {}
    KeyLockdown state();
    void reported();

private:
    SDL_Window* window_;
    bool locked_ = false;
    bool focused_ = false;
    bool focusLost_ = false;
};

} // namespace tg
