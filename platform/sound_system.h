#pragma once
// What the sound thread loads at run time differs by system (platform/linux,
// platform/windows).
namespace tg {

// The file name of SDL_mixer's library, as the system's loader finds it.
extern const char* const mixerLibrary;

// Keeps the sound system's own chatter about devices it tried off standard
// error: SDL's error says that no device opened, and the game plays in silence.
void quietSoundDriver();

} // namespace tg
