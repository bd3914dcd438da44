#include "platform/sdl/mixer_sound.h"

#include "platform/resources.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace tg {

namespace {

constexpr int cueChannel = 0;
const std::string defaultSound = "DEFAULT";

bool openAudio()
{
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) == 0;
}

} // namespace

MixerSound::MixerSound()
{
    open_ = openAudio();
    if (!open_) {
        // No device, or a busy one: SDL's silent driver keeps the same code path running.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        open_ = openAudio();
    }
    if (open_)
        Mix_AllocateChannels(1);
}

MixerSound::~MixerSound()
{
    if (!open_)
        return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk)
            Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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

void MixerSound::play(const std::string& resourceName)
{
    if (!open_)
        return;
    Mix_Chunk* sound = chunk(resourceName);
    if (!sound)
        sound = chunk(defaultSound);
    if (sound)
        Mix_PlayChannel(cueChannel, sound, 0);
}

} // namespace tg
