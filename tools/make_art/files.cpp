/*
 * Turns bytes, text and canvases into finished files, and reports failure by throwing
 * std::runtime_error. The byte version of writeFile is the common path: the text version and
 * copyFile both end in it, while writeBmp lets SDL write the temporary file itself. Both routes
 * finish in publish, which must come last, once the temporary file is complete and closed.
 * gifBytes touches no disk and only returns encoded bytes for the caller to store.
 */
#include "files.h"

#include <SDL.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "images/graphic.h"
#include "images/image_codecs.h"

namespace art {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

} // namespace

// Appends to the whole name instead of swapping the extension, so a.bmp becomes a.bmp.partial. It
// stays in the target's own directory, which keeps the later rename within one filesystem.
std::filesystem::path temporaryFor(const std::filesystem::path& file) {
    std::filesystem::path temporary = file;
    temporary += ".partial";
    return temporary;
}

void publish(const std::filesystem::path& temporary, const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw std::runtime_error("The file " + file.string() + " could not be put in place: " + error.message());
    }
}

void writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path temporary = temporaryFor(file);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so the stream is tested only afterwards. That
        // one test covers a failed open, write or flush.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::runtime_error("The file " + file.string() + " could not be written");
        }
    }
    publish(temporary, file);
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    writeFile(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Holds the whole source in memory before the target is touched, so a source that can't be opened
// leaves an existing target as it was.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        throw std::runtime_error("The file " + from.string() + " could not be read");
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw std::runtime_error("The file " + from.string() + " could not be read");
    }
    writeFile(to, bytes);
}

void writeBmp(const std::filesystem::path& file, const Canvas& canvas) {
    // BGR24 lays the bytes out in memory as blue, green, red, which is the order the loop below
    // stores them in. Alpha is dropped.
    const std::unique_ptr<SDL_Surface, SurfaceFree> surface(
        SDL_CreateRGBSurfaceWithFormat(0, canvas.width(), canvas.height(), 24, SDL_PIXELFORMAT_BGR24));
    if (!surface) {
        throw std::runtime_error("The bitmap " + file.string() + " could not be made: " + SDL_GetError());
    }
    auto* rows = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < canvas.height(); ++y) {
        // Rows are found through the pitch because SDL may pad them beyond three bytes per pixel.
        std::uint8_t* pixel = rows + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < canvas.width(); ++x) {
            const Colour c = canvas.at(x, y);
            *pixel++ = c.b;
            *pixel++ = c.g;
            *pixel++ = c.r;
        }
    }
    const std::filesystem::path temporary = temporaryFor(file);
    if (SDL_SaveBMP(surface.get(), temporary.c_str()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("The bitmap " + file.string() + " could not be written: " + SDL_GetError());
    }
    publish(temporary, file);
}

std::vector<std::uint8_t> gifBytes(const Canvas& canvas, const std::string& what, int id) {
    tg::Graphic graphic;
    graphic.source = what;
    graphic.id = id;
    graphic.width = canvas.width();
    graphic.height = canvas.height();
    graphic.loopCount = 1;
    graphic.frames.push_back({canvas.pixels(), 0});
    return tg::encodeGif(graphic);
}

} // namespace art
