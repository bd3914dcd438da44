// My pictures with 52 photos of 12 megapixels (4000 x 3000 JPEGs, every
// fourth marked as turned a quarter): how long the folder takes to read, how
// long the game takes to answer a click meanwhile, and the program's memory
// before, at its peak during and after the reading.
// Usage: my_pictures_bench [PHOTO_FOLDER]   (made on the first run; default
// "bench-photos" in the current folder)
#include "app/main_window.h"
#include "images/photo_folder.h"
#include "tests/harness.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <sys/resource.h>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int photoCount = 52;
constexpr int photoWidth = 4000;
constexpr int photoHeight = 3000;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A field of /proc/self/status in kB.
long statusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// CPU time of the whole process so far, in ms: what the reading costs whatever else runs on the machine.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Smooth colour gradients with a fine texture, so the files are of a camera's size.
void makePhoto(const std::filesystem::path& file, int index)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, photoWidth, photoHeight, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface)
        throw std::runtime_error(SDL_GetError());
    std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(index);
    for (int y = 0; y < photoHeight; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < photoWidth; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int grain = static_cast<int>(noise & 15);
            row[3 * x] = static_cast<std::uint8_t>((x / 16 + index * 40) % 200 + grain);
            row[3 * x + 1] = static_cast<std::uint8_t>((y / 12 + index * 20) % 200 + grain);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) / 32) % 200 + grain);
        }
    }
    const int saved = IMG_SaveJPG(surface, file.c_str(), 90);
    SDL_FreeSurface(surface);
    if (saved != 0)
        throw std::runtime_error(IMG_GetError());
    if (index % 4 != 0)
        return;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const char app1[] = {'\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 0x2A, 0, 0, 0, 8,
                         0,      1,      1, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.begin() + 2, std::begin(app1), std::end(app1));
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path preparePhotos(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::uintmax_t total = 0;
    for (int i = 0; i < photoCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i + 1);
        const auto file = folder / name;
        if (!std::filesystem::exists(file))
            makePhoto(file, i);
        total += std::filesystem::file_size(file);
    }
    std::cout << photoCount << " photos of " << photoWidth << " x " << photoHeight << " in " << folder.string() << ", "
              << total / (1024 * 1024) << " MB\n";
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = preparePhotos(argc > 1 ? argv[1] : "bench-photos");

    // The folder read on its own, cold each time (no earlier reading to give back).
    for (unsigned threads : {1u, 2u}) {
        for (int run = 0; run < 3; ++run) {
            const auto start = Clock::now();
            const double cpuStart = cpuMs();
            const auto photos = tg::readPhotoFolder(folder, nullptr, {}, threads);
            std::cout << "read, " << threads << " thread(s), run " << run + 1 << ": " << msSince(start) << " ms, "
                      << cpuMs() - cpuStart << " ms of CPU, " << photos->pictures.size() << " pictures\n";
        }
    }

    // The program: My pictures chosen in the panel, a click answered while the
    // folder is read, and the memory once the set is prepared.
    tg::test::HarnessOptions options = tg::test::withValues({{"Keyboard", 0}, {"Set", 18}});
    options.picturesFolder = folder;
    tg::test::Harness h(options);
    if (!h.running()) {
        for (const auto& box : h.messageBoxes())
            std::cerr << "the program did not start: " << box.text << "\n";
        return 1;
    }
    h.click("imgGameOptions");
    const long before = statusKb("VmRSS");
    const long anonBefore = statusKb("RssAnon");
    const long fileBefore = statusKb("RssFile");
    resetPeak();
    const auto start = Clock::now();
    h.click("imgSetUp");
    const auto clickStart = Clock::now();
    h.click("Shape62");
    const double clickMs = msSince(clickStart);
    h.awaitBackgroundWork();
    const double readMs = msSince(start);
    const long peak = statusKb("VmHWM");
    const long after = statusKb("VmRSS");
    std::cout << "program: My pictures chosen " << (h.form().myPicturesChosen ? "yes" : "NO") << " with " << h.form().faceCount
              << " faces, " << readMs << " ms from the click; a click during the reading answered in " << clickMs << " ms\n";
    std::cout << "memory: " << before / 1024 << " MB before, " << peak / 1024 << " MB at the peak, " << after / 1024
              << " MB once prepared\n";
    std::cout << "of which anonymous (heap) " << anonBefore / 1024 << " MB before, " << statusKb("RssAnon") / 1024
              << " MB after; mapped files (code) " << fileBefore / 1024 << " MB before, " << statusKb("RssFile") / 1024 << " MB after\n";
    // The Options window states this peak to parents: the second figure of its memory line.
    const std::string stated = h.state("TForm2.Label21").caption;
    const auto figure = stated.find(" MB while");
    const auto from = stated.rfind(' ', figure - 1);
    const long statedMb = figure == std::string::npos ? 0 : std::stol(stated.substr(from + 1, figure - from - 1));
    const bool holds = (peak + 512) / 1024 <= statedMb;
    std::cout << "the Options window states \"" << stated << "\": the peak of " << (peak + 512) / 1024 << " MB "
              << (holds ? "holds to it" : "is ABOVE it: measure again and state what was measured") << "\n";
    return h.form().myPicturesChosen && holds ? 0 : 1;
}
