// The eight ending animations the art generator draws: read back with the
// program's own decoder, each has the size, frames, frame times and loop count
// its window needs, a transparent colour on every frame and no trails.
#include "images/image_codecs.h"
#include "platform/resources.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Animation {
    int width;
    int height;
    std::vector<int> delaysMs;
    int loopCount; // 0 = endless
};

std::vector<int> repeated(int count, int delayMs)
{
    return std::vector<int>(static_cast<std::size_t>(count), delayMs);
}

// FIN1 to FIN8 as the ending windows' table gives them.
const std::vector<Animation> animations = {
    {100, 70, repeated(8, 100), 0},
    {130, 169, repeated(12, 150), 0},
    {120, 70, repeated(11, 100), 0},
    {100, 78, {150, 150, 150, 150, 1000, 150, 150, 150, 150, 1000}, 0},
    {81, 97, repeated(6, 600), 0},
    {200, 120, repeated(8, 100), 0},
    {143, 143, repeated(3, 250), 0},
    {256, 189, [] {
         std::vector<int> delays = repeated(24, 10);
         delays[0] = 20;
         return delays;
     }(),
     1000},
};

std::vector<std::uint8_t> generated(int number)
{
    const auto file = std::filesystem::path(TG_GENERATED_DIR) / "resources" / "gifs" / ("fin" + std::to_string(number) + ".gif");
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct MemoryReader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t offset = 0;
};

int readMemory(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t count = std::min(static_cast<std::size_t>(wanted), reader->bytes.size() - reader->offset);
    std::memcpy(out, reader->bytes.data() + reader->offset, count);
    reader->offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

TEST(EndingArt, EachAnimationHasItsSizeFramesTimesAndLoops)
{
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE("FIN" + std::to_string(number));
        const Animation& want = animations[static_cast<std::size_t>(number - 1)];
        const std::vector<std::uint8_t> bytes = generated(number);
        // The program carries exactly what the generator wrote.
        const auto embedded = tg::findResource("GIF", "FIN" + std::to_string(number));
        ASSERT_TRUE(embedded.has_value());
        EXPECT_TRUE(std::equal(embedded->begin(), embedded->end(), bytes.begin(), bytes.end()));

        const tg::Graphic animation = tg::decodeGif(bytes, tg::kProgramPictureLimits, "program", 0);
        EXPECT_EQ(animation.width, want.width);
        EXPECT_EQ(animation.height, want.height);
        EXPECT_EQ(animation.loopCount, want.loopCount);
        std::vector<int> delays;
        for (const tg::GraphicFrame& frame : animation.frames)
            delays.push_back(frame.delayMs);
        EXPECT_EQ(delays, want.delaysMs);
        for (std::size_t i = 0; i < animation.frames.size(); ++i) {
            const auto& pixels = animation.frames[i].pixels;
            const auto clear = std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0; });
            EXPECT_GT(clear, 0) << "frame " << i + 1 << " has no transparent pixel";
            EXPECT_LT(clear, static_cast<std::ptrdiff_t>(pixels.size())) << "frame " << i + 1 << " is empty";
            // It moves: every frame differs from the one before it, the last from the first.
            const auto& previous = animation.frames[(i + animation.frames.size() - 1) % animation.frames.size()].pixels;
            EXPECT_NE(pixels, previous) << "frame " << i + 1 << " repeats the frame before";
        }
    }
}

// Each frame covers the whole picture with a transparent colour and is cleared
// before the next: what the program shows of a frame is that frame's own
// image, with nothing left over from the frames before.
TEST(EndingArt, EveryFrameHasATransparentColourAndLeavesNoTrail)
{
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE("FIN" + std::to_string(number));
        const std::vector<std::uint8_t> bytes = generated(number);
        MemoryReader reader{bytes};
        int error = 0;
        const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readMemory, &error));
        ASSERT_NE(gif, nullptr) << GifErrorString(error);
        ASSERT_EQ(DGifSlurp(gif.get()), GIF_OK) << GifErrorString(gif->Error);
        const tg::Graphic shown = tg::decodeGif(bytes, tg::kProgramPictureLimits, "program", 0);
        ASSERT_EQ(static_cast<std::size_t>(gif->ImageCount), shown.frames.size());
        for (int i = 0; i < gif->ImageCount; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            GraphicsControlBlock control{};
            ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), i, &control), GIF_OK);
            EXPECT_NE(control.TransparentColor, NO_TRANSPARENT_COLOR);
            EXPECT_EQ(control.DisposalMode, DISPOSE_BACKGROUND);
            const SavedImage& image = gif->SavedImages[i];
            ASSERT_EQ(image.ImageDesc.Left, 0);
            ASSERT_EQ(image.ImageDesc.Top, 0);
            ASSERT_EQ(image.ImageDesc.Width, shown.width);
            ASSERT_EQ(image.ImageDesc.Height, shown.height);
            const auto& pixels = shown.frames[static_cast<std::size_t>(i)].pixels;
            int mismatches = 0;
            for (std::size_t p = 0; p < pixels.size(); ++p)
                mismatches += ((pixels[p] >> 24) == 0) != (image.RasterBits[p] == control.TransparentColor);
            EXPECT_EQ(mismatches, 0) << "pixels shown that are not this frame's own";
        }
    }
}

} // namespace
