#pragma once
// Sound through SDL2_mixer: every sound plays on one channel, so starting one
// cuts off the one before.
//
// Silence costs nothing: the audio device is open only while a sound plays and
// for a short while after (a child's next click usually follows soon). SDL
// 2.26 keeps a device's thread mixing even when paused, and its ALSA driver
// keeps a hot-plug thread waking ten times a second while audio is initialised,
// so silence closes the device and quits SDL's audio altogether; the next cue
// opens it again. All of this runs on a thread of its own, so play() never
// waits for a driver: opening takes up to tens of milliseconds, closing up to
// a fifth of a second (ALSA waits for its buffers to drain).
//
// Nothing is opened before open(), which the program calls once its first
// frame is on the screen: finding the driver must not delay the start. A cue
// asked for before open() is skipped, not kept for later: the start-up plays
// none, and a late sound would no longer belong to what caused it. The program
// opens it to load SDL_mixer and find the driver at the first cue: SDL_mixer's
// codec libraries and the sound server's client are several megabytes that a
// game played with Sound Off, or not yet touched, never needs.
//
// A card's spoken name waits for the click before it and is cut by the next
// sound; a cue asked for after speech waits for the name, and an ending's tune
// for a cue that waits (see Sound). The sound thread keeps what waits for the
// current sound's end in its own queue, played in turn.
//
// open() loads SDL_mixer (not linked in: see Mixer), tries the machine's
// audio driver, then SDL's silent one; with neither, play does nothing. libasound's own diagnostics (a machine without a
// sound card prints a screenful) are kept off the terminal.
#include "platform/sound.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct Mix_Chunk;

namespace tg {

// One at a time: SDL_mixer has a single device and a single end-of-sound callback.
class MixerSound : public Sound {
public:
    explicit MixerSound(std::chrono::milliseconds keepOpen = std::chrono::seconds(2));
    ~MixerSound() override;
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;

    // When open() loads SDL_mixer and finds the audio driver: at once, or
    // when the first sound is asked for (which then waits for both).
    enum class Load { Now, AtFirstSound };
    // Starts the sound thread, which finds the audio driver and opens the
    // device (at once or at the first sound, as `load` says); returns at once.
    void open(Load load = Load::Now);
    void play(const std::string& resourceName) override;
    void speak(SoundClip clip) override;
    void playAfterSpeech(const std::string& resourceName) override;
    void playAfterCue(const std::string& resourceName) override;

    // The driver open() settled on ("pulseaudio", "alsa", "dummy", ...): empty
    // until it has, and when there is none.
    std::string driver() const;
    // Whether the audio device is open now: while a sound plays and for keepOpen after.
    bool deviceOpen() const { return deviceOpen_; }
    // Bytes of decoded sound held now: the cues played since the device last opened.
    std::size_t decodedBytes() const { return decodedBytes_; }

private:
    // SDL_mixer's functions, loaded on the sound thread: linked in, it and the
    // dozen codec libraries it needs would cost every start milliseconds.
    struct Mixer;
    static const Mixer& mixer();

    // What play, speak, playAfterSpeech and playAfterCue ask of the sound thread.
    struct Request {
        enum Kind { Play, Speak, AfterSpeech, AfterCue } kind;
        std::string name;
        std::vector<std::uint8_t> data; // a spoken name's recording
    };
    void request(Request next);
    void handle(Request next);
    // Starts a request's sound now, cutting the one playing.
    void startNow(const Request& sound);

    void run(Load load);
    // Opens SDL's audio and the device with the driver named, or SDL's own choice when empty.
    bool openDevice(const std::string& name);
    void closeDevice();
    Mix_Chunk* chunk(const std::string& resourceName);
    void freeChunks();
    static void channelFinished(int channel);

    const std::chrono::milliseconds keepOpen_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool opened_ = false;
    bool stopping_ = false;
    // Asked for and not yet taken by the sound thread, in order.
    std::deque<Request> pending_;
    // A sound ended (or the device was just opened with none): the device may close.
    bool ended_ = false;
    std::string driver_;

    std::atomic<bool> deviceOpen_{false};
    std::atomic<std::size_t> decodedBytes_{0};

    // The sound thread's own: only it calls SDL's audio and SDL_mixer.
    std::thread thread_;
    const Mixer* mix_ = nullptr;
    // Decoded at a cue's first play and kept while the device stays open; let go
    // when it closes after a quiet spell, as the eight endings' tunes alone
    // decode to about 5 MB. Decoding a cue again is cheap beside reopening the device.
    std::map<std::string, Mix_Chunk*> chunks_;
    // Waiting for the sound playing now to end: a name after its click, a cue
    // after a name, a tune after that cue.
    std::deque<Request> waiting_;
    // The name playing (or last played): decoded from its clip, let go when the next one starts.
    Mix_Chunk* speech_ = nullptr;
    bool speechPlaying_ = false;
};

} // namespace tg
