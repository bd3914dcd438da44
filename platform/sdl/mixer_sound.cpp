#include "platform/sdl/mixer_sound.h"

#include "platform/resources.h"
#include "platform/sound_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <iostream>
#include <utility>

namespace tg {

namespace {

constexpr int cueChannel = 0;
// The device's format: what a second of sound costs decoded.
constexpr int deviceRate = 22050;
constexpr int deviceChannels = 2;
constexpr std::uint32_t bytesPerSecond = deviceRate * deviceChannels * 2;
const std::string defaultSound = "DEFAULT";
const std::string silentDriver = "dummy";

// SDL_mixer's end-of-sound callback carries no user data: it reaches the one
// player through this.
std::atomic<MixerSound*> activePlayer{nullptr};

template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& missing)
{
    function = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    if (!function)
        missing = name;
    return function != nullptr;
}

} // namespace

struct MixerSound::Mixer {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_ChannelFinished) setChannelFinished = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWav = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    // Why it could not be loaded; empty when it was.
    std::string error;
};

// Loaded once and never unloaded: codec libraries keep global state.
const MixerSound::Mixer& MixerSound::mixer()
{
    static const Mixer loaded = [] {
        Mixer mix;
        void* library = SDL_LoadObject(mixerLibrary);
        if (!library) {
            mix.error = SDL_GetError();
            return mix;
        }
        std::string missing;
        const bool complete = resolve(library, "Mix_OpenAudio", mix.openAudio, missing) &&
                              resolve(library, "Mix_CloseAudio", mix.closeAudio, missing) &&
                              resolve(library, "Mix_AllocateChannels", mix.allocateChannels, missing) &&
                              resolve(library, "Mix_ChannelFinished", mix.setChannelFinished, missing) &&
                              resolve(library, "Mix_LoadWAV_RW", mix.loadWav, missing) &&
                              resolve(library, "Mix_FreeChunk", mix.freeChunk, missing) &&
                              resolve(library, "Mix_PlayChannel", mix.playChannel, missing) &&
                              resolve(library, "Mix_HaltChannel", mix.haltChannel, missing) &&
                              resolve(library, "Mix_Playing", mix.playing, missing);
        if (!complete)
            mix.error = std::string(mixerLibrary) + " has no " + missing;
        return mix;
    }();
    return loaded;
}

MixerSound::MixerSound(std::chrono::milliseconds keepOpen) : keepOpen_(keepOpen) {}

MixerSound::~MixerSound()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void MixerSound::open(Load load)
{
    std::lock_guard lock(mutex_);
    if (opened_)
        return;
    opened_ = true;
    thread_ = std::thread([this, load] { run(load); });
}

void MixerSound::request(Request next)
{
    {
        std::lock_guard lock(mutex_);
        if (!opened_)
            return;
        // What waits before a play would be cut off at once anyway.
        if (next.kind == Request::Play)
            pending_.clear();
        pending_.push_back(std::move(next));
    }
    wake_.notify_one();
}

void MixerSound::play(const std::string& resourceName)
{
    request({Request::Play, resourceName, {}});
}

void MixerSound::speak(SoundClip clip)
{
    request({Request::Speak, std::move(clip.name), std::move(clip.data)});
}

void MixerSound::playAfterSpeech(const std::string& resourceName)
{
    request({Request::AfterSpeech, resourceName, {}});
}

void MixerSound::playAfterCue(const std::string& resourceName)
{
    request({Request::AfterCue, resourceName, {}});
}

std::string MixerSound::driver() const
{
    std::lock_guard lock(mutex_);
    return driver_;
}

void MixerSound::channelFinished(int)
{
    if (MixerSound* player = activePlayer.load()) {
        {
            std::lock_guard lock(player->mutex_);
            player->ended_ = true;
        }
        player->wake_.notify_one();
    }
}

void MixerSound::run(Load load)
{
    if (load == Load::AtFirstSound) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_)
            return;
    }
    mix_ = &mixer();
    if (!mix_->error.empty()) {
        std::cerr << "Tilegrove: no sound, SDL_mixer could not be loaded: " << mix_->error << std::endl;
        return;
    }
    activePlayer = this;
    quietSoundDriver();
    // No device, or a busy one: SDL's silent driver keeps the same code path running.
    if (!openDevice({}))
        openDevice(silentDriver);

    std::unique_lock lock(mutex_);
    // Opened with nothing to play: it closes like after a cue unless one comes.
    ended_ = true;
    while (!stopping_) {
        if (!pending_.empty()) {
            Request next = std::move(pending_.front());
            pending_.pop_front();
            lock.unlock();
            handle(std::move(next));
            lock.lock();
        } else if (ended_) {
            ended_ = false;
            lock.unlock();
            // A sound that cut off another reports the other's end while it plays on itself.
            if (!waiting_.empty() && deviceOpen_ && mix_->playing(cueChannel) == 0) {
                Request next = std::move(waiting_.front());
                waiting_.pop_front();
                startNow(next);
                lock.lock();
                continue;
            }
            lock.lock();
            if (deviceOpen_ && !wake_.wait_for(lock, keepOpen_, [this] { return stopping_ || !pending_.empty() || ended_; })) {
                lock.unlock();
                // A cue that cut off another may still play: its own end comes back here.
                if (mix_->playing(-1) == 0) {
                    closeDevice();
                    freeChunks();
                }
                lock.lock();
            }
        } else {
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty() || ended_; });
        }
    }
    lock.unlock();
    if (deviceOpen_)
        mix_->haltChannel(-1);
    closeDevice();
    freeChunks();
    activePlayer = nullptr;
    // SDL keeps per-thread state (its error text) for threads it did not start.
    SDL_TLSCleanup();
}

bool MixerSound::openDevice(const std::string& name)
{
    // Once found, the driver is asked for by name: no second search through the ones that failed.
    if (!name.empty())
        SDL_SetHint(SDL_HINT_AUDIODRIVER, name.c_str());
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!name.empty())
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!initialised)
        return false;
    if (mix_->openAudio(deviceRate, AUDIO_S16SYS, deviceChannels, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_->allocateChannels(1);
    mix_->setChannelFinished(channelFinished);
    {
        std::lock_guard lock(mutex_);
        driver_ = SDL_GetCurrentAudioDriver();
    }
    deviceOpen_ = true;
    return true;
}

void MixerSound::closeDevice()
{
    if (!deviceOpen_)
        return;
    mix_->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

Mix_Chunk* MixerSound::chunk(const std::string& resourceName)
{
    if (auto found = chunks_.find(resourceName); found != chunks_.end())
        return found->second;
    Mix_Chunk* loaded = nullptr;
    if (const auto data = findResource("WAVE", resourceName))
        loaded = mix_->loadWav(SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())), 1);
    chunks_.emplace(resourceName, loaded);
    if (loaded)
        decodedBytes_ += loaded->alen;
    return loaded;
}

void MixerSound::freeChunks()
{
    if (speech_)
        mix_->freeChunk(speech_);
    speech_ = nullptr;
    speechPlaying_ = false;
    waiting_.clear();
    for (auto& [name, loaded] : chunks_)
        if (loaded)
            mix_->freeChunk(loaded);
    chunks_.clear();
    decodedBytes_ = 0;
}

void MixerSound::handle(Request next)
{
    const bool busy = deviceOpen_ && mix_->playing(cueChannel) != 0;
    const auto waits = [this](Request::Kind kind) {
        return std::any_of(waiting_.begin(), waiting_.end(), [kind](const Request& waiting) { return waiting.kind == kind; });
    };
    const bool nameWaits = waits(Request::Speak);
    switch (next.kind) {
    case Request::Play:
        waiting_.clear();
        startNow(next);
        return;
    case Request::Speak:
        // A name follows its click; a name still being said gives way to the new one.
        waiting_.clear();
        if (busy && !speechPlaying_)
            waiting_.push_back(std::move(next));
        else
            startNow(next);
        return;
    case Request::AfterSpeech:
        if ((busy && speechPlaying_) || nameWaits) {
            waiting_.push_back(std::move(next));
        } else {
            waiting_.clear();
            startNow(next);
        }
        return;
    case Request::AfterCue:
        // A cue waiting for a name is heard first, whole.
        if (waits(Request::AfterSpeech)) {
            waiting_.push_back(std::move(next));
        } else {
            waiting_.clear();
            startNow(next);
        }
        return;
    }
}

void MixerSound::startNow(const Request& sound)
{
    if (!deviceOpen_) {
        const std::string name = driver();
        if (name.empty() || !openDevice(name))
            return;
    }
    const bool speech = sound.kind == Request::Speak;
    Mix_Chunk* chosen = nullptr;
    if (speech) {
        chosen = mix_->loadWav(SDL_RWFromConstMem(sound.data.data(), static_cast<int>(sound.data.size())), 1);
        // The game measures a name before it gets here; one whose pages understate
        // it must still not hold the cue that waits for it.
        if (chosen && chosen->alen > kLongestNameSeconds * bytesPerSecond) {
            std::cerr << "Tilegrove: the spoken name " << sound.name << " lasts "
                      << static_cast<double>(chosen->alen) / bytesPerSecond << " s, longer than a name may; it is not played"
                      << std::endl;
            mix_->freeChunk(chosen);
            chosen = nullptr;
        }
    } else {
        chosen = chunk(sound.name);
        if (!chosen)
            chosen = chunk(defaultSound);
    }
    const bool started = chosen && mix_->playChannel(cueChannel, chosen, 0) >= 0;
    speechPlaying_ = started && speech;
    // The name before is over now, cut off or ended.
    if (speech_) {
        decodedBytes_ -= speech_->alen;
        mix_->freeChunk(speech_);
        speech_ = nullptr;
    }
    if (speech && chosen) {
        speech_ = chosen;
        decodedBytes_ += chosen->alen;
    }
    if (!started) {
        // Nothing plays: the device must not stay open waiting for an end that never comes.
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
}

} // namespace tg
