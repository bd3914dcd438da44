#pragma once
// The system's own key combinations (switching tasks, leaving the session),
// which the keyboard lockdown switches off while a child plays.
#include <vector>

namespace tg {

class SystemKeys {
public:
    virtual ~SystemKeys() = default;
    // true switches the combinations off, false gives them back. Nothing is
    // reported: a platform that refuses leaves the window guards as the only lockdown.
    virtual void setSystemKeysLocked(bool locked) = 0;
};

// Switches nothing and keeps every request in order: for tests and automation,
// and for a platform on which the program cannot switch the combinations off.
class RecordingSystemKeys : public SystemKeys {
public:
    void setSystemKeysLocked(bool locked) override { requests.push_back(locked); }
    // Whether the last request locked the keys.
    bool locked() const { return !requests.empty() && requests.back(); }
    std::vector<bool> requests;
};

} // namespace tg
