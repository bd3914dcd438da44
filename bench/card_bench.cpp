// Loading one card picture as a cell does it: the lookup in the card pack,
// reading the entry, decoding the GIF; checking a whole set when it is opened;
// refusing a set beyond the decoding budget; and stretching a picture to a
// cell's size.
#include "art/card_library.h"
#include "platform/error.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <stdexcept>
#include <string>

#include <unistd.h>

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

// A pack of 25 faces, each 64 one-pixel frames on a 1024 x 1024 screen: 4 KB
// that would decode to 256 MiB a face. Opening it as a set is refused at its
// first face, before the memory is taken.
std::filesystem::path writeSetBeyondTheBudget()
{
    std::string gif = "GIF89a";
    const auto le16 = [&](int value) {
        gif += static_cast<char>(value & 0xFF);
        gif += static_cast<char>(value >> 8);
    };
    le16(1024);
    le16(1024);
    gif += {'\x80', '\0', '\0', '\0', '\0', '\0', '\xFF', '\xFF', '\xFF'};
    for (int i = 0; i < 64; ++i) {
        gif += ',';
        for (int value : {0, 0, 1, 1})
            le16(value);
        gif += {'\0', '\x02', '\x02', '\x44', '\x01', '\0'};
    }
    gif += ';';
    const auto file = std::filesystem::temp_directory_path() / ("card-bench-" + std::to_string(::getpid()) + ".zip");
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (int id = 101; id <= 125 && archive; ++id)
        zip_file_add(archive, ("GIF/" + std::to_string(id) + ".gif").c_str(), zip_source_buffer(archive, gif.data(), gif.size(), 0), 0);
    if (!archive || zip_close(archive) != 0)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

void RefuseSetBeyondTheBudget(benchmark::State& state)
{
    const auto file = writeSetBeyondTheBudget();
    for (auto _ : state) {
        const auto library = tg::CardLibrary::open(file, "Bin/Set3.zip");
        try {
            library.checkPictures(101, 125);
            state.SkipWithError("the pack was accepted");
        } catch (const tg::Error&) {
        }
    }
    std::filesystem::remove(file);
}
BENCHMARK(RefuseSetBeyondTheBudget)->Unit(benchmark::kMillisecond);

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
