#pragma once
// The system's own key combinations (switching tasks, leaving the session),
// which the keyboard lockdown switches off while a child plays.
#include <vector>

namespace tg {

// Whether the desktop keeps its own key combinations from the game, as the
// desktop itself says.
enum class KeyLockdown {
    // The combinations reach the game, not the desktop.
    InForce,
    // The desktop could hold them back but does not: the user denied it, has
    // not answered its question yet, or took the keyboard back with its own key.
    Refused,
    // This desktop lets no program hold its combinations back.
    NotOffered,
    // It was in force, but the game lost the focus while the keyboard was Off
    // (a combination got through) since the parent was last told.
    FocusLost,
};

class SystemKeys {
public:
    virtual ~SystemKeys() = default;
    // true switches the combinations off, false gives them back. A desktop that
    // refuses leaves the window guards as the only lockdown; lockdown() tells.
    virtual void setSystemKeysLocked(bool locked) = 0;
    // What holds now, asked while the keys are locked.
    virtual KeyLockdown lockdown() = 0;
    // The parent has been told: a focus lost before now is not reported again.
    virtual void lockdownReported() = 0;
};

// Switches nothing and keeps every request in order, for tests and automation
// without a real screen; it answers whatever its owner sets in `answer`.
class RecordingSystemKeys : public SystemKeys {
public:
    void setSystemKeysLocked(bool locked) override { requests.push_back(locked); }
    KeyLockdown lockdown() override { return answer; }
    void lockdownReported() override { ++reports; }
    // Whether the last request locked the keys.
    bool locked() const { return !requests.empty() && requests.back(); }
    std::vector<bool> requests;
    KeyLockdown answer = KeyLockdown::InForce;
    int reports = 0;
};

} // namespace tg
