#pragma once
// Playing the program's sounds: WAVE resources found by name, played in the
// background one at a time, so a new sound stops the one still playing.
// Playing never blocks and never fails loudly: without a sound device the
// program runs on in silence.
#include <string>
#include <vector>

namespace tg {

class Sound {
public:
    virtual ~Sound() = default;
    // A name the program lacks plays the program's default sound instead.
    virtual void play(const std::string& resourceName) = 0;
};

// Records what would have been played: for tests and automation.
class RecordingSound : public Sound {
public:
    void play(const std::string& resourceName) override { played.push_back(resourceName); }
    std::vector<std::string> played;
};

} // namespace tg
