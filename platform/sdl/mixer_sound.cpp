#include "platform/sdl/mixer_sound.h"

#include "platform/resources.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <utility>

namespace tg {

namespace {

constexpr int cueChannel = 0;
const std::string defaultSound = "DEFAULT";
const std::string silentDriver = "dummy";

// SDL_mixer's end-of-sound callback carries no user data: it reaches the one
// player through this.
std::atomic<MixerSound*> activePlayer{nullptr};

// libasound reports every step of a failed search for a card; SDL's own error
// says that no device opened, and the program then plays in silence.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

} // namespace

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

void MixerSound::open()
{
    std::lock_guard lock(mutex_);
    if (opened_)
        return;
    opened_ = true;
    thread_ = std::thread([this] { run(); });
}

void MixerSound::play(const std::string& resourceName)
{
    {
        std::lock_guard lock(mutex_);
        if (!opened_)
            return;
        // A cue still waiting is replaced: it would be cut off at once anyway.
        pending_ = resourceName;
    }
    wake_.notify_one();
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

void MixerSound::run()
{
    activePlayer = this;
    snd_lib_error_set_handler(quietAlsa);
    // No device, or a busy one: SDL's silent driver keeps the same code path running.
    if (!openDevice({}))
        openDevice(silentDriver);

    std::unique_lock lock(mutex_);
    // Opened with nothing to play: it closes like after a cue unless one comes.
    ended_ = true;
    while (!stopping_) {
        if (pending_) {
            const std::string name = *std::exchange(pending_, std::nullopt);
            lock.unlock();
            start(name);
            lock.lock();
        } else if (ended_) {
            ended_ = false;
            if (deviceOpen_ && !wake_.wait_for(lock, keepOpen_, [this] { return stopping_ || pending_ || ended_; })) {
                lock.unlock();
                // A cue that cut off another may still play: its own end comes back here.
                if (Mix_Playing(-1) == 0)
                    closeDevice();
                lock.lock();
            }
        } else {
            wake_.wait(lock, [this] { return stopping_ || pending_ || ended_; });
        }
    }
    lock.unlock();
    if (deviceOpen_)
        Mix_HaltChannel(-1);
    closeDevice();
    freeChunks();
    activePlayer = nullptr;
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
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(1);
    Mix_ChannelFinished(channelFinished);
    Format format;
    Uint16 sdlFormat = 0;
    Mix_QuerySpec(&format.rate, &sdlFormat, &format.channels);
    format.format = sdlFormat;
    if (format != chunkFormat_) {
        freeChunks();
        chunkFormat_ = format;
    }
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
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

Mix_Chunk* MixerSound::chunk(const std::string& resourceName)
{
    if (auto found = chunks_.find(resourceName); found != chunks_.end())
        return found->second;
    Mix_Chunk* loaded = nullptr;
    if (const auto data = findResource("WAVE", resourceName))
        loaded = Mix_LoadWAV_RW(SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())), 1);
    chunks_.emplace(resourceName, loaded);
    return loaded;
}

void MixerSound::freeChunks()
{
    for (auto& [name, loaded] : chunks_)
        if (loaded)
            Mix_FreeChunk(loaded);
    chunks_.clear();
}

void MixerSound::start(const std::string& resourceName)
{
    if (!deviceOpen_) {
        const std::string name = driver();
        if (name.empty() || !openDevice(name))
            return;
    }
    Mix_Chunk* sound = chunk(resourceName);
    if (!sound)
        sound = chunk(defaultSound);
    if (!sound || Mix_PlayChannel(cueChannel, sound, 0) < 0) {
        // Nothing plays: the device must not stay open waiting for an end that never comes.
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
}

} // namespace tg
