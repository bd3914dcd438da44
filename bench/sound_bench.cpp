// What a sound cue costs the user interface's thread: starting one recording
// on the mixer's channel (the silent driver, so no device is needed).
#include "platform/sdl/mixer_sound.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void PlayCue(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    tg::MixerSound sound;
    const char* names[] = {"CLICK1", "CLICK2", "CLICK3", "NO1", "SMATCH1", "PICK1"};
    std::size_t next = 0;
    for (auto _ : state) {
        sound.play(names[next]);
        next = (next + 1) % std::size(names);
    }
}
BENCHMARK(PlayCue);

} // namespace

BENCHMARK_MAIN();
