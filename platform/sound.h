#pragma once
// Playing the program's sounds: WAVE resources found by name, played in the
// background one at a time, so a new sound stops the one still playing.
// Playing never blocks and never fails loudly: without a sound device the
// program runs on in silence.
//
// Spoken card names are recordings from the voice pack, not resources; a name
// follows its card's click rather than cutting it, and the judgement's cue
// that comes while a name is still being said waits for it: a word cut in
// half sounds broken, a cue a moment late does not.
#include <cstdint>
#include <string>
#include <vector>

namespace tg {

// What a card's name may last: the longest of ours is 1.5 s. A longer one is
// refused before it is decoded, and never played.
inline constexpr double kLongestNameSeconds = 3.0;

// A recording that is not one of the program's resources: a card's name.
struct SoundClip {
    // Says which recording it is: "Set1/105".
    std::string name;
    // Its bytes as stored (Ogg Vorbis).
    std::vector<std::uint8_t> data;
};

class Sound {
public:
    virtual ~Sound() = default;
    // Cuts whatever plays or waits. A name the program lacks plays the
    // program's default sound instead.
    virtual void play(const std::string& resourceName) = 0;
    // Starts as the sound playing now ends (at once when none plays, or when
    // a name plays: the new name cuts it). The next play cuts it.
    virtual void speak(SoundClip clip) = 0;
    // Like play, except while a name plays or waits: then it starts once the
    // name is over.
    virtual void playAfterSpeech(const std::string& resourceName) = 0;
    // Like play, except while a cue waits for a name (playAfterSpeech): then
    // the name and the cue are heard first, and this starts as the cue ends.
    virtual void playAfterCue(const std::string& resourceName) = 0;
};

// Records what would have been played: for tests and automation.
class RecordingSound : public Sound {
public:
    void play(const std::string& resourceName) override
    {
        played.push_back(resourceName);
        events.push_back(resourceName);
    }
    void speak(SoundClip clip) override
    {
        events.push_back("say " + clip.name);
        spoken.push_back(std::move(clip));
    }
    void playAfterSpeech(const std::string& resourceName) override
    {
        played.push_back(resourceName);
        events.push_back("after speech " + resourceName);
    }
    void playAfterCue(const std::string& resourceName) override
    {
        played.push_back(resourceName);
        events.push_back("after cue " + resourceName);
    }
    // The resources asked for, whichever way.
    std::vector<std::string> played;
    // The names said.
    std::vector<SoundClip> spoken;
    // All requests in order: "CLICK2", "say Set1/105", "after speech SMATCH1", "after cue FIN3".
    std::vector<std::string> events;
};

} // namespace tg
