// The photos of the My pictures test and the check that a screenshot shows one.
// --make FOLDER writes 18 JPEG photos of 1600 x 1200, each of one colour of
// its own. --photo X Y SCREENSHOT.bmp succeeds when the 5 x 5 pixels around
// the screen point X, Y show, on average, one of those colours.
// Usage: my_pictures_check --make FOLDER
//        my_pictures_check --photo X Y SCREENSHOT.bmp
// Exit codes: 0 yes, 1 no, 2 usage or a file that cannot be written or read.
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

struct Colour {
    int red;
    int green;
    int blue;
};

// Colours no card pack, backing or panel of the game shows in a whole card.
constexpr int photoCount = 18;
Colour photoColour(int i)
{
    return {40 + 11 * i, 200 - 7 * i, 90 + 5 * i};
}

int make(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < photoCount; ++i) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1600, 1200, 24, SDL_PIXELFORMAT_RGB24);
        if (!surface)
            return 2;
        const Colour c = photoColour(i);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, static_cast<Uint8>(c.red), static_cast<Uint8>(c.green), static_cast<Uint8>(c.blue)));
        char name[32];
        std::snprintf(name, sizeof name, "family-%02d.jpg", i + 1);
        const int saved = IMG_SaveJPG(surface, (folder / name).c_str(), 95);
        SDL_FreeSurface(surface);
        if (saved != 0) {
            std::cerr << "cannot write " << (folder / name).string() << ": " << IMG_GetError() << '\n';
            return 2;
        }
    }
    return 0;
}

int photo(int x, int y, const char* file)
{
    SDL_Surface* shot = SDL_LoadBMP(file);
    if (!shot) {
        std::cerr << "cannot read " << file << ": " << SDL_GetError() << '\n';
        return 2;
    }
    long sum[3] = {0, 0, 0};
    int count = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px < 0 || py < 0 || px >= shot->w || py >= shot->h)
                continue;
            Uint32 value = 0;
            std::memcpy(&value, static_cast<const Uint8*>(shot->pixels) + py * shot->pitch + px * shot->format->BytesPerPixel,
                        shot->format->BytesPerPixel);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, shot->format, &r, &g, &b);
            sum[0] += r;
            sum[1] += g;
            sum[2] += b;
            ++count;
        }
    }
    SDL_FreeSurface(shot);
    if (count == 0)
        return 1;
    const Colour seen{static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count), static_cast<int>(sum[2] / count)};
    for (int i = 0; i < photoCount; ++i) {
        const Colour c = photoColour(i);
        if (std::abs(c.red - seen.red) <= 6 && std::abs(c.green - seen.green) <= 6 && std::abs(c.blue - seen.blue) <= 6) {
            std::cout << "photo " << i + 1 << " at " << x << "," << y << '\n';
            return 0;
        }
    }
    std::cout << "no photo at " << x << "," << y << ": rgb(" << seen.red << "," << seen.green << "," << seen.blue << ")\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--make")
        return make(argv[2]);
    if (argc == 5 && std::string(argv[1]) == "--photo")
        return photo(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    std::cerr << "usage: my_pictures_check --make FOLDER\n       my_pictures_check --photo X Y SCREENSHOT.bmp\n";
    return 2;
}
