// What sound costs: finding the driver, and a cue on the user interface's
// thread (handing it to the sound thread) and on the sound thread (from a
// closed device to an open one playing it). After FindDriver, SDL's silent
// driver unless SDL_AUDIODRIVER names another.
#include "platform/sdl/mixer_sound.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

const char* const names[] = {"CLICK1", "CLICK2", "CLICK3", "NO1", "SMATCH1", "PICK1"};

template <typename Condition>
bool waitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return condition();
}

void openSound(benchmark::State& state, tg::MixerSound& sound)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sound.open();
    if (!waitFor([&] { return !sound.driver().empty(); }))
        state.SkipWithError("no audio driver");
}

// What open() does on the sound thread once the first frame is shown, and what
// start-up used to wait for: trying the machine's audio drivers (here with
// SDL_AUDIODRIVER as the caller left it) and opening the device.
void FindDriver(benchmark::State& state)
{
    for (auto _ : state) {
        auto sound = std::make_unique<tg::MixerSound>();
        sound->open();
        if (!waitFor([&] { return !sound->driver().empty(); })) {
            state.SkipWithError("no audio driver");
            break;
        }
        state.PauseTiming();
        state.SetLabel(sound->driver());
        sound.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FindDriver)->Unit(benchmark::kMillisecond)->Iterations(5);

void PlayCue(benchmark::State& state)
{
    tg::MixerSound sound(10s);
    openSound(state, sound);
    std::size_t next = 0;
    for (auto _ : state) {
        sound.play(names[next]);
        next = (next + 1) % std::size(names);
    }
}
BENCHMARK(PlayCue);

// From play() on a device closed by silence to the device open again: the
// delay a cue after a quiet spell gets before it can be mixed.
void CueReopensDevice(benchmark::State& state)
{
    tg::MixerSound sound(0ms);
    openSound(state, sound);
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!waitFor([&] { return !sound.deviceOpen(); })) {
            state.SkipWithError("the device stays open");
            break;
        }
        state.ResumeTiming();
        sound.play(names[next]);
        waitFor([&] { return sound.deviceOpen(); });
        next = (next + 1) % std::size(names);
    }
}
BENCHMARK(CueReopensDevice)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
