#pragma once
// Sound through SDL2_mixer: every sound plays on one channel, so starting one
// cuts off the one before. Opens the machine's audio driver and falls back to
// SDL's silent driver; with no audio at all, play does nothing.
#include "platform/sound.h"

#include <map>
#include <string>

struct Mix_Chunk;

namespace tg {

class MixerSound : public Sound {
public:
    MixerSound();
    ~MixerSound() override;
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;

    void play(const std::string& resourceName) override;
    bool hasDevice() const { return open_; }

private:
    Mix_Chunk* chunk(const std::string& resourceName);

    bool open_ = false;
    // Decoded once and kept: a cue then costs no decoding on the user interface's thread.
    std::map<std::string, Mix_Chunk*> chunks_;
};

} // namespace tg
