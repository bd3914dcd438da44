// Loading one card picture as a cell does it: the lookup in the card pack,
// reading the entry, decoding the GIF; checking a whole set when it is opened;
// and stretching a picture to a cell's size.
#include "art/card_library.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

namespace {

tg::CardLibrary openSet(const char* file)
{
    return tg::CardLibrary::open(std::filesystem::path(TG_GENERATED_DIR) / "Bin" / file, file);
}

void LoadCardPicture(benchmark::State& state)
{
    const tg::CardLibrary library = openSet("Set11.zip");
    int id = 101;
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.loadPicture(id));
        id = id == 152 ? 101 : id + 1;
    }
}
BENCHMARK(LoadCardPicture);

void LoadBacking(benchmark::State& state)
{
    const tg::CardLibrary library = openSet("BG.zip");
    for (auto _ : state)
        benchmark::DoNotOptimize(library.loadPicture(101));
}
BENCHMARK(LoadBacking);

// Opening a card set checks that every face decodes: set 1 (26 faces) is the
// one a first start opens, set 11 (52 faces) the largest.
void OpenAndCheckCardSet(benchmark::State& state)
{
    const int set = static_cast<int>(state.range(0));
    const int faces = static_cast<int>(state.range(1));
    const std::string file = "Set" + std::to_string(set) + ".zip";
    for (auto _ : state) {
        const tg::CardLibrary library = openSet(file.c_str());
        library.checkPictures(101, 100 + faces);
    }
}
BENCHMARK(OpenAndCheckCardSet)->Args({1, 26})->Args({11, 52})->Unit(benchmark::kMillisecond);

// The largest cell (180 x 240), scaled in software as the renderer does.
void StretchCardToCell(benchmark::State& state)
{
    const auto graphic = openSet("Set1.zip").loadPicture(101);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(graphic->frames[0].pixels.data()), graphic->width,
                                                              graphic->height, 32, graphic->width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* cell = SDL_CreateRGBSurfaceWithFormat(0, 180, 240, 32, SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : state) {
        SDL_BlitScaled(source, nullptr, cell, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(cell);
    SDL_FreeSurface(source);
}
BENCHMARK(StretchCardToCell);

} // namespace

BENCHMARK_MAIN();
