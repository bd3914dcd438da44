// What the endings cost: creating the eight ending windows, which start-up
// now does, and decoding each animation, which its first showing does (and
// start-up would do if the animations were decoded with their windows).
#include "app/main_window.h"
#include "feedback/endings.h"
#include "platform/resources.h"
#include "tests/harness.h"

#include <benchmark/benchmark.h>

namespace {

// The eight windows from their layouts, in the program's running state.
void CreateEndingWindows(benchmark::State& state)
{
    tg::test::Harness h;
    tg::TForm1& main = h.form();
    for (auto _ : state) {
        tg::TForm12 ending2(h.app(), main);
        tg::TForm11 ending1(h.app(), main);
        tg::TForm13 ending3(h.app(), main);
        tg::TForm14 ending4(h.app(), main);
        tg::TForm15 ending5(h.app(), main);
        tg::TForm16 ending6(h.app(), main);
        tg::TForm17 ending7(h.app(), main);
        tg::TForm18 ending8(h.app(), main);
        benchmark::DoNotOptimize(&ending8);
    }
}
BENCHMARK(CreateEndingWindows)->Unit(benchmark::kMillisecond);

void DecodeEnding(benchmark::State& state)
{
    const std::string name = "FIN" + std::to_string(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tg::loadProgramGraphic("GIF", 0, name));
}
BENCHMARK(DecodeEnding)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

void DecodeAllEightEndings(benchmark::State& state)
{
    for (auto _ : state)
        for (int number = 1; number <= 8; ++number)
            benchmark::DoNotOptimize(tg::loadProgramGraphic("GIF", 0, "FIN" + std::to_string(number)));
}
BENCHMARK(DecodeAllEightEndings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
