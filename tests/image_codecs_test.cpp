/*
 * Checks the GIF and BMP codecs by feeding them bytes built in memory and comparing the decoded
 * canvases, delays, loop counts and error texts exactly or by substring. GIF input comes from
 * three sources: encodeGif for round trips, writeHandGif for layouts described field by field, and
 * patched copies of such files, where firstImageDescriptor and putLe16 find and overwrite single
 * header fields. Failures are observed through errorOf, which turns a thrown tg::Error into its
 * message, so an empty string stands for success. The limit tests also count allocated memory, to
 * show that oversized pictures are refused before their canvas exists.
 */
#include "images/image_codecs.h"

#include <SDL.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/error.h"
#include "tests/allocation_count.h"

namespace tg {
namespace {

using test::AllocationCount;

const std::string kSource = "Bin/Set3.zip";
constexpr int kId = 107;
// Spelled out instead of being built from kSource and kId, so the three must change together.
// Several tests also search for the literal text "GIF 107 in Bin/Set3.zip".
const std::string kLabel = "The picture GIF 107 in Bin/Set3.zip";

// For the cases about sides and frames alone.
constexpr std::size_t kNoByteLimit = std::numeric_limits<std::size_t>::max();

// The pictures of most tests here come from a card pack, kSource.
Graphic decodeCard(std::span<const std::uint8_t> bytes) {
    // No name is passed here, so errors identify the picture by its number, as "GIF 107 in
    // Bin/Set3.zip". PictureFoundByNameIsNamedInErrors covers the call that gives a name.
    return decodeGif(bytes, kCardPictureLimits, kSource, kId);
}

// Pixels are 32-bit values laid out as 0xAARRGGBB. Tests compare them exactly, so a transparent
// pixel has to come back as plain zero, with no colour left in its lower bits.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kClear = 0x00000000u;

using Bytes = std::vector<std::uint8_t>;

// GIF disposal method 0: the file says nothing about disposal.
constexpr int kDisposalNotGiven = 0;

// Nothing is checked here: frames may be empty or hold the wrong number of pixels, which
// RejectsGraphicsItCannotWrite relies on. The fixed source and id are what make its errors read
// "GIF 1 in program".
Graphic makeGraphic(int width, int height, std::vector<GraphicFrame> frames, int loopCount) {
    Graphic graphic;
    graphic.source = "program";
    graphic.id = 1;
    graphic.width = width;
    graphic.height = height;
    graphic.frames = std::move(frames);
    graphic.loopCount = loopCount;
    return graphic;
}

// The message of the tg::Error that action throws; empty if it throws none.
// Anything other than tg::Error escapes and fails the test.
std::string errorOf(const std::function<void()>& action) {
    // The action runs inside the try block, so EXPECT checks placed in it still count while a
    // tg::Error ends it early. Callers that search the returned text for the picture's name
    // therefore also fail when nothing was thrown, since an empty string contains no name.
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return {};
}

// ---------------------------------------------------------------------------
// Hand-written GIFs, for what encodeGif never produces: partial frames,
// disposal methods, interlacing, local colour maps, a missing loop extension.

struct HandFrame {
    // Position and size go into the file as they stand, even when they reach outside the screen;
    // the clipping test depends on that.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<GifPixelType> indices; // row by row, top to bottom
    int disposal = kDisposalNotGiven;
    // Pixels with this palette index are left undrawn, so the canvas shows through. The default
    // marks no index as transparent.
    int transparent = NO_TRANSPARENT_COLOR;
    // GIF counts delays in hundredths of a second, so the default of 10 comes back from the
    // decoder as a delayMs of 100.
    int delayCs = 10;
    // Even when this is set, indices stay in display order; writeHandGif rearranges the rows as it
    // writes them.
    bool interlace = false;
    // None: the global map applies. giflib 5.2.1 leaks a local map when the
    // next frame has none, so a picture gives local maps to all or none.
    std::vector<GifColorType> localColours;
};

HandFrame handFrame(int left, int top, int width, int height, std::vector<GifPixelType> indices,
                    int disposal = kDisposalNotGiven, int transparent = NO_TRANSPARENT_COLOR) {
    HandFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.indices = std::move(indices);
    frame.disposal = disposal;
    frame.transparent = transparent;
    return frame;
}

struct HandGif {
    int width = 0;
    int height = 0;
    // The number of colours must be a power of two, because GifMakeMapObject returns null for
    // other counts. An empty list writes no global map.
    std::vector<GifColorType> globalColours;
    std::vector<HandFrame> frames;
    std::optional<int> loop; // none: no NETSCAPE2.0 extension
};

// Frees with giflib's own function, since a colour map is a header plus a separately allocated
// colour array. EGifPutScreenDesc and EGifPutImageDesc copy the map they are given, so the
// caller's map still has to be freed here.
struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapFree>;

MapPtr makeMap(const std::vector<GifColorType>& colours) {
    // A null map tells giflib to leave the map out and clear its flag in the descriptor, which is
    // how a frame without local colours falls back on the global map.
    if (colours.empty()) {
        return nullptr;
    }
    return MapPtr(GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
}

// Writes the blocks in the order a GIF needs: screen descriptor, loop extension, then for each
// frame its graphics control extension, image descriptor and rows. The control extension applies
// to the image that follows it, so it can't be moved behind the descriptor.
Bytes writeHandGif(const HandGif& picture) {
    Bytes out;
    int error = 0;
    // giflib wants a plain function pointer, so the lambda captures nothing and reaches the output
    // through UserData; the unary plus does the conversion. It returns the full length because
    // giflib takes any other count for a failed write.
    GifFileType* gif = EGifOpen(
        &out,
        +[](GifFileType* file, const GifByteType* data, int length) {
            auto* target = static_cast<Bytes*>(file->UserData);
            target->insert(target->end(), data, data + length);
            return length;
        },
        &error);
    EXPECT_NE(gif, nullptr);
    // Selects the GIF89a signature. The extensions written below belong to that version of the
    // format.
    EGifSetGifVersion(gif, true);
    const MapPtr global = makeMap(picture.globalColours);
    // The arguments after the height are the colour resolution and the background index. Index 0
    // is red in kFourColours, so a decoder that filled the canvas with the file's background
    // colour would show red where the tests expect transparent pixels.
    EXPECT_EQ(EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, global.get()), GIF_OK);
    if (picture.loop) {
        // The sub-block holds an identifier of 1 and the count as 16 bits, low byte first: a count
        // of 5 becomes 1, 5, 0. Counts above 65535 don't fit.
        const std::array<GifByteType, 3> loop{1, static_cast<GifByteType>(*picture.loop & 0xFF),
                                              static_cast<GifByteType>(*picture.loop >> 8)};
        EXPECT_EQ(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), GIF_OK);
        EXPECT_EQ(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), GIF_OK);
        EXPECT_EQ(EGifPutExtensionBlock(gif, 3, loop.data()), GIF_OK);
        EXPECT_EQ(EGifPutExtensionTrailer(gif), GIF_OK);
    }
    for (const HandFrame& frame : picture.frames) {
        const GraphicsControlBlock control{frame.disposal, false, frame.delayCs, frame.transparent};
        std::array<GifByteType, 4> extension{};
        const auto length = static_cast<int>(EGifGCBToExtension(&control, extension.data()));
        EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension.data()), GIF_OK);
        const MapPtr local = makeMap(frame.localColours);
        EXPECT_EQ(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                                   frame.interlace, local.get()),
                  GIF_OK);
        // EGifPutLine writes rows in the order it is called and does no interlacing itself, so the
        // order has to be worked out here.
        std::vector<int> rowOrder;
        if (frame.interlace) {
            // The four interlace passes, each as first row and step. For eleven rows they give 0,
            // 8, then 4, then 2, 6, 10, then 1, 3, 5, 7, 9. A pass whose first row lies past the
            // height adds nothing.
            for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
                for (int row = first; row < frame.height; row += step) {
                    rowOrder.push_back(row);
                }
            }
        } else {
            for (int row = 0; row < frame.height; ++row) {
                rowOrder.push_back(row);
            }
        }
        // EGifPutLine takes a non-const row and masks the indices in place, so it works on a copy
        // and the picture stays unchanged.
        std::vector<GifPixelType> indices = frame.indices;
        for (const int row : rowOrder) {
            // The offset uses the display row while the loop runs in file order, which is what
            // turns top-to-bottom indices into an interlaced stream.
            EXPECT_EQ(EGifPutLine(gif, indices.data() + row * frame.width, frame.width), GIF_OK);
        }
    }
    // Closing appends the ';' trailer and frees the giflib state, so out is a complete file only
    // after this call. Other tests count on that trailer being the last byte.
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    return out;
}

// Offset of the first image descriptor (its ',' byte) in a GIF.
std::size_t firstImageDescriptor(const Bytes& gif) {
    // The signature takes 6 bytes and the screen descriptor 7. Byte 10 is the packed field: its
    // top bit says a global map follows, its low three bits n give 2 << n colours of 3 bytes. With
    // kFourColours n is 1, so the map takes 12 bytes and the search goes on at 25.
    std::size_t at = 13;
    if ((gif[10] & 0x80) != 0) {
        at += 3u * (2u << (gif[10] & 7));
    }
    // Skips extensions: the 0x21 byte and a label, then sub-blocks that each start with their
    // length, up to a zero length. There are no bounds checks, so this needs a well-formed GIF
    // that holds an image; patch the bytes after calling it, not before, if the patch touches this
    // structure.
    while (gif[at] == 0x21) {
        at += 2;
        while (gif[at] != 0) {
            at += gif[at] + 1u;
        }
        ++at;
    }
    return at;
}

// Overwrites two bytes in place, low byte first, as GIF and BMP store their numbers: 5000 is
// 0x1388 and becomes 0x88, 0x13. Both bytes must already exist, and value must lie within 0 to
// 65535 to survive whole.
void putLe16(Bytes& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Red, green, blue, white.
const std::vector<GifColorType> kFourColours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// A 4 x 4 red screen, then a green 2 x 2 square at (1,1).
HandGif twoFrameGif() {
    HandGif picture;
    picture.width = 4;
    picture.height = 4;
    picture.globalColours = kFourColours;
    // Palette index 0 is red and index 1 green, and both frames stay on the canvas after they were
    // shown. The damage and truncation tests start from this picture.
    picture.frames.push_back(handFrame(0, 0, 4, 4, std::vector<GifPixelType>(16, 0), DISPOSE_DO_NOT));
    picture.frames.push_back(handFrame(1, 1, 2, 2, std::vector<GifPixelType>(4, 1), DISPOSE_DO_NOT));
    picture.loop = 0;
    return picture;
}

// ---------------------------------------------------------------------------

struct TimingCase {
    std::vector<int> delays;
    int loopCount;
    std::uint64_t elapsed;
    std::size_t index;
    // Measured on the same clock as elapsed, not as time remaining. Empty when the picture will
    // not change again.
    std::optional<std::uint64_t> nextChange;
};

// Worked example for 100/150 ms, endless: one round lasts 250 ms, so 2510 ms is ten rounds plus 10
// ms, which shows frame 0 until 2500 + 100 = 2600. With two plays, the last frame starts at 250 +
// 100 = 350 and stays, so no change follows it. For {5, 0} the lengths become 10 and 100 ms, and
// the round 110.
TEST(GraphicFrameAt, FollowsDelaysLoopsAndClamps) {
    const std::vector<TimingCase> cases{
        // Endless 100/150 ms.
        {{100, 150}, 0, 0, 0, 100},
        {{100, 150}, 0, 99, 0, 100},
        {{100, 150}, 0, 100, 1, 250},
        {{100, 150}, 0, 249, 1, 250},
        {{100, 150}, 0, 250, 0, 350},
        {{100, 150}, 0, 2'510, 0, 2'600},
        // Two plays, then the last frame stays.
        {{100, 150}, 2, 250, 0, 350},
        {{100, 150}, 2, 349, 0, 350},
        {{100, 150}, 2, 350, 1, std::nullopt},
        {{100, 150}, 2, 499, 1, std::nullopt},
        {{100, 150}, 2, 100'000, 1, std::nullopt},
        // One play.
        {{100, 150}, 1, 0, 0, 100},
        {{100, 150}, 1, 100, 1, std::nullopt},
        // A long frame in the middle.
        {{100, 1000, 100}, 0, 150, 1, 1'100},
        {{100, 1000, 100}, 0, 1'100, 2, 1'200},
        {{100, 1000, 100}, 0, 1'200, 0, 1'300},
        // 0 ms shows for 100 ms, anything under 10 ms for 10 ms.
        {{0, 0}, 0, 0, 0, 100},
        {{0, 0}, 0, 150, 1, 200},
        {{5, 0}, 0, 0, 0, 10},
        {{5, 0}, 0, 10, 1, 110},
        {{5, 0}, 0, 110, 0, 120},
        {{-3, 20}, 0, 10, 1, 30},
        // A still picture never changes.
        {{100}, 0, 0, 0, std::nullopt},
        {{0}, 3, 5'000, 0, std::nullopt},
    };
    for (const TimingCase& c : cases) {
        Graphic graphic;
        graphic.width = 1;
        graphic.height = 1;
        graphic.loopCount = c.loopCount;
        for (const int delay : c.delays) {
            // frameAt works from the delays, so one pixel per frame is enough here.
            graphic.frames.push_back({{kRed}, delay});
        }
        const FramePosition position = graphic.frameAt(c.elapsed);
        SCOPED_TRACE(::testing::Message() << "frames " << c.delays.size() << ", loop count "
                                          << c.loopCount << ", at " << c.elapsed << " ms");
        EXPECT_EQ(position.index, c.index);
        EXPECT_EQ(position.nextChange, c.nextChange);
    }
}

// Index 0 is returned although no frame exists, so a caller that uses it to look into frames has
// to rule out an empty graphic first.
TEST(GraphicFrameAt, NoFramesShowsIndexZeroForever) {
    const FramePosition position = Graphic{}.frameAt(1'000);
    EXPECT_EQ(position.index, 0u);
    EXPECT_FALSE(position.nextChange);
}

// ---------------------------------------------------------------------------

TEST(GifRoundTrip, StillPictureKeepsSizePixelsAndTransparency) {
    // Few enough distinct colours for one palette with an entry left for transparency, so they
    // must come back exactly and not merely close.
    const std::vector<std::uint32_t> pixels{kRed,   kGreen, kBlue,       // first row
                                            kWhite, kClear, 0xFF123456u}; // second row
    const Graphic original = makeGraphic(3, 2, {{pixels, 0}}, 1);
    const Bytes file = encodeGif(original);
    // Stops the test before the next line reads six bytes from a shorter file.
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");

    const Graphic decoded = decodeCard(file);
    EXPECT_EQ(decoded.source, kSource);
    EXPECT_EQ(decoded.id, kId);
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0].pixels, pixels);
    EXPECT_EQ(decoded.loopCount, 1) << "a file without a loop extension plays once";
}

// GIF pixels are either opaque or transparent, so alpha is cut at one half: 0x7F (127) becomes
// transparent and 0x80 (128) opaque. The pixel 0x01FFFFFF must also lose its white and come back
// as zero, and 0xFE becomes full alpha.
TEST(GifRoundTrip, AlphaBelowHalfBecomesTransparent) {
    const Graphic original =
        makeGraphic(4, 1, {{{0x7F00FF00u, 0x8000FF00u, 0x01FFFFFFu, 0xFE0000FFu}, 0}}, 1);
    const Graphic decoded = decodeCard(encodeGif(original));
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0].pixels,
              (std::vector<std::uint32_t>{kClear, kGreen, kClear, kBlue}));
}

TEST(GifRoundTrip, AnimationKeepsFramesAndDelays) {
    // The second frame is transparent where the first is opaque: it must
    // not show the first frame through.
    const std::vector<GraphicFrame> frames{
        {{kRed, kRed, kGreen, kGreen}, 100},
        {{kClear, kBlue, kBlue, kClear}, 150},
        {{kWhite, kWhite, kWhite, kWhite}, 1000},
    };
    const Graphic decoded = decodeCard(encodeGif(makeGraphic(2, 2, frames, 0)));
    ASSERT_EQ(decoded.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded.frames[i].pixels, frames[i].pixels);
        EXPECT_EQ(decoded.frames[i].delayMs, frames[i].delayMs);
    }
}

TEST(GifRoundTrip, LoopCountIsKept) {
    // Zero means endless, and 65535 is the largest count the 16-bit field in the file can hold.
    for (const int loopCount : {0, 1, 3, 65535}) {
        SCOPED_TRACE(loopCount);
        const Graphic original = makeGraphic(1, 1, {{{kRed}, 100}, {{kBlue}, 100}}, loopCount);
        EXPECT_EQ(decodeCard(encodeGif(original)).loopCount, loopCount);
    }
}

TEST(GifRoundTrip, LoopCountFromTheFile) {
    struct Case {
        std::optional<int> stored;
        int loopCount;
    };
    // A file without the extension plays once, while a stored 0 means endless, so the decoder has
    // to tell a missing count from a zero one.
    for (const Case& c : {Case{std::nullopt, 1}, Case{0, 0}, Case{1, 1}, Case{5, 5}}) {
        HandGif picture = twoFrameGif();
        picture.loop = c.stored;
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "no loop extension");
        EXPECT_EQ(decodeCard(writeHandGif(picture)).loopCount, c.loopCount);
    }
}

TEST(GifRoundTrip, ManyColoursAreQuantisedCloselyAndDeterministically) {
    // 64 x 64 pixels, all different.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Red is x * 4, green y * 4 and blue (x + y) * 2, each at most 252, so no channel
            // spills into the next. Red and green alone already make each of the 4096 pixels
            // different, far more than the 256 entries of a palette.
            pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 4) << 16 |
                             static_cast<std::uint32_t>(y * 4) << 8 |
                             static_cast<std::uint32_t>((x + y) * 2));
        }
    }
    // One transparent pixel makes the palette reserve an entry for it, and checks that reducing
    // the colours doesn't turn it into an opaque one or the reverse.
    pixels[5] = kClear;
    const Graphic original = makeGraphic(64, 64, {{pixels, 40}}, 1);
    const Bytes file = encodeGif(original);
    // Encoding twice must give identical bytes, so the choice of palette may not depend on
    // anything that differs between runs, such as addresses or an unseeded random source.
    EXPECT_EQ(file, encodeGif(original));

    const Graphic decoded = decodeCard(file);
    ASSERT_EQ(decoded.frames.size(), 1u);
    const std::vector<std::uint32_t>& result = decoded.frames[0].pixels;
    ASSERT_EQ(result.size(), pixels.size());
    EXPECT_LE(std::set<std::uint32_t>(result.begin(), result.end()).size(), 256u);
    EXPECT_EQ(result[5], kClear);
    int worst = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The transparent pixel was compared exactly above; its missing colour would distort the
        // measured error.
        if (i == 5) {
            continue;
        }
        EXPECT_EQ(result[i] >> 24, 0xFFu);
        // Blue, green and red in turn. worst ends up as the largest difference in a single channel
        // over the whole picture, not a sum or an average, so one badly matched pixel is enough to
        // fail.
        for (const int shift : {0, 8, 16}) {
            const int want = static_cast<int>((pixels[i] >> shift) & 0xFF);
            const int got = static_cast<int>((result[i] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(want - got));
        }
    }
    EXPECT_LE(worst, 24);
}

TEST(GifEncode, RejectsGraphicsItCannotWrite) {
    struct Case {
        const char* what;
        Graphic graphic;
    };
    // Each graphic breaks one rule. The zero-width one has no pixels, which matches 0 x 1, so its
    // size is at fault and not its pixel count; 70,000 is more than the 16-bit loop field can
    // hold.
    const std::vector<Case> cases{
        {"no frames", makeGraphic(1, 1, {}, 0)},
        {"zero width", makeGraphic(0, 1, {{{}, 0}}, 0)},
        {"pixel count", makeGraphic(2, 2, {{{kRed}, 0}}, 0)},
        {"loop count", makeGraphic(1, 1, {{{kRed}, 0}, {{kRed}, 0}}, 70'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = errorOf([&] { encodeGif(c.graphic); });
        // If encodeGif accepts the graphic, message is empty and the search fails as well, so this
        // also checks that an error was thrown.
        EXPECT_NE(message.find("GIF 1 in program"), std::string::npos) << message;
    }
}

// ---------------------------------------------------------------------------

TEST(GifDecode, ComposesFramesWithTheirDisposal) {
    HandGif picture;
    picture.width = 4;
    picture.height = 4;
    picture.globalColours = kFourColours;
    picture.loop = 0;
    // All red; kept.
    picture.frames.push_back(handFrame(0, 0, 4, 4, std::vector<GifPixelType>(16, 0), DISPOSE_DO_NOT));
    // Green square at (1,1); then cleared to transparent.
    picture.frames.push_back(handFrame(1, 1, 2, 2, std::vector<GifPixelType>(4, 1), DISPOSE_BACKGROUND));
    // Blue corner; then the screen goes back to how it was before it.
    picture.frames.push_back(handFrame(0, 0, 1, 1, {2}, DISPOSE_PREVIOUS));
    // A transparent pixel over red, then white; no disposal given.
    picture.frames.push_back(handFrame(2, 0, 2, 1, {0, 3}, kDisposalNotGiven, 0));

    const Graphic decoded = decodeCard(writeHandGif(picture));
    const std::uint32_t R = kRed, G = kGreen, B = kBlue, W = kWhite, _ = kClear;
    // Each canvas is the picture with its frame drawn but not yet disposed of. The green square is
    // therefore still there in the second and gone in the third, and the blue corner has turned
    // red again in the fourth. Clearing leaves transparent pixels, not the file's background
    // colour. In the last frame index 0 is transparent, so red stays at (2,0) and white lands at
    // (3,0).
    const std::vector<std::vector<std::uint32_t>> expected{
        {R, R, R, R, //
         R, R, R, R, //
         R, R, R, R, //
         R, R, R, R},
        {R, R, R, R, //
         R, G, G, R, //
         R, G, G, R, //
         R, R, R, R},
        {B, R, R, R, //
         R, _, _, R, //
         R, _, _, R, //
         R, R, R, R},
        {R, R, R, W, //
         R, _, _, R, //
         R, _, _, R, //
         R, R, R, R},
    };
    ASSERT_EQ(decoded.frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded.frames[i].pixels, expected[i]);
        EXPECT_EQ(decoded.frames[i].delayMs, 100);
    }
}

// The frame covers the middle pixel of three. The outer two must stay transparent, although the
// file's background index points at red.
TEST(GifDecode, CanvasStartsTransparentAroundAPartialFirstFrame) {
    HandGif picture;
    picture.width = 3;
    picture.height = 1;
    picture.globalColours = kFourColours;
    picture.frames.push_back(handFrame(1, 0, 1, 1, {3}));
    const Graphic decoded = decodeCard(writeHandGif(picture));
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0].pixels, (std::vector<std::uint32_t>{kClear, kWhite, kClear}));
}

TEST(GifDecode, InterlacedFrameWithLocalColourMap) {
    // Eleven rows reach every interlace pass; each row has its own colour
    // from a local map that overrides the four-colour global one.
    constexpr int kRows = 11;
    HandGif picture;
    picture.width = 2;
    picture.height = kRows;
    picture.globalColours = kFourColours;
    HandFrame frame = handFrame(0, 0, 2, kRows, {});
    frame.interlace = true;
    std::vector<std::uint32_t> expected;
    for (int row = 0; row < kRows; ++row) {
        // The pixel index equals the row number, so a row that lands in the wrong place shows the
        // wrong colour. Row 1 is stored seventh, after 0, 8, 4, 2, 6 and 10; a decoder that
        // ignored the interlacing would put row 8 there, with blue 160 instead of 20.
        frame.indices.insert(frame.indices.end(), 2, static_cast<GifPixelType>(row));
        expected.insert(expected.end(), 2, 0xFF000000u | static_cast<std::uint32_t>(row * 20));
    }
    // Sixteen entries for eleven rows, because a colour map needs a power of two. Entries 0 to 10
    // run up to blue 200; the later ones are padding, and no pixel refers to them.
    for (int i = 0; i < 16; ++i) {
        frame.localColours.push_back({0, 0, static_cast<GifByteType>(i * 20)});
    }
    picture.frames.push_back(frame);
    const Graphic decoded = decodeCard(writeHandGif(picture));
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0].pixels, expected);
}

TEST(GifDecode, IndexPastTheColourMapIsTransparent) {
    // Written with a four-colour local map; dropping it leaves only the
    // two-colour global map, which index 3 lies past.
    HandGif picture;
    picture.width = 2;
    picture.height = 1;
    picture.globalColours = {{255, 0, 0}, {0, 0, 255}};
    HandFrame frame = handFrame(0, 0, 2, 1, {1, 3});
    frame.localColours = kFourColours;
    picture.frames.push_back(frame);
    Bytes file = writeHandGif(picture);
    // Taken before the edits below and kept as a signed offset for iterator arithmetic.
    const auto descriptor = static_cast<std::ptrdiff_t>(firstImageDescriptor(file));
    // Byte 9 of the 10-byte image descriptor is its packed field, whose top bit announces a local
    // map. Both edits are needed together: with the flag cleared but the 12 map bytes (4 colours
    // of 3 bytes) left in, the decoder would read colours as image data.
    file[static_cast<std::size_t>(descriptor) + 9] &= 0x7F;
    file.erase(file.begin() + descriptor + 10, file.begin() + descriptor + 10 + 12);

    const Graphic decoded = decodeCard(file);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0].pixels, (std::vector<std::uint32_t>{kBlue, kClear}));
}

// ---------------------------------------------------------------------------

struct MalformedCase {
    std::string what;
    Bytes bytes;
};

// Each case starts from a fresh copy of one valid two-frame file or is written out by hand. The
// cases share a single requirement, that decoding fails with an error naming the picture;
// ErrorsSayWhatIsWrong checks the wording for a few kinds.
std::vector<MalformedCase> malformedGifs() {
    const Bytes valid = writeHandGif(twoFrameGif());
    const std::size_t descriptor = firstImageDescriptor(valid);
    std::vector<MalformedCase> cases;
    auto add = [&](std::string what, Bytes bytes) { cases.push_back({std::move(what), std::move(bytes)}); };

    add("empty", {});
    // The seed is fixed, so the noise is the same on each run and a failure can be repeated.
    std::mt19937 random(7);
    Bytes noise(300);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    add("random bytes", noise);
    add("header only", {'G', 'I', 'F', '8', '9', 'a'});
    add("PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 0, 0});
    add("no image", {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0, ';'});
    // Covers each proper prefix of the file, up to the one that lacks nothing but the trailer.
    // Even that one must be refused, although both frames are complete by then.
    for (std::size_t length = 1; length < valid.size(); ++length) {
        add("truncated to " + std::to_string(length) + " bytes",
            Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    {
        Bytes bytes = valid;
        // Offsets 6 and 8 hold the screen's width and height.
        putLe16(bytes, 6, 0);
        add("zero-width screen", bytes);
    }
    {
        Bytes bytes = valid;
        putLe16(bytes, 6, 5000);
        putLe16(bytes, 8, 5000);
        add("5000 x 5000 screen", bytes);
    }
    {
        Bytes bytes = valid;
        putLe16(bytes, 8, 1025);
        add("1025 rows", bytes);
    }
    {
        Bytes bytes = valid;
        // In the descriptor the frame's width follows the ',' byte, the left edge and the top
        // edge, hence the offset of 5.
        putLe16(bytes, descriptor + 5, 0);
        add("zero-width frame", bytes);
    }
    {
        Bytes bytes = valid;
        // Clears the global map's flag and cuts out its 12 bytes, so the rest still parses. The
        // frames carry no local map either, which leaves their indices without colours.
        bytes[10] &= 0x7F;
        bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + 12);
        add("no colour map", bytes);
    }
    for (const int codeSize : {0, 9, 12, 255}) {
        Bytes bytes = valid;
        // Without a local map, the byte right after the 10-byte descriptor is the minimum LZW code
        // size.
        bytes[descriptor + 10] = static_cast<std::uint8_t>(codeSize);
        add("code size " + std::to_string(codeSize), bytes);
    }
    {
        Bytes bytes = valid;
        // The last byte is the ';' trailer. '!' promises an extension, but the file ends before
        // its label.
        bytes.back() = '!';
        add("extension instead of the trailer", bytes);
    }
    {
        Bytes bytes = valid;
        bytes.back() = 'x';
        add("unknown block instead of the trailer", bytes);
    }
    return cases;
}

TEST(GifDecode, MalformedInputIsAnErrorNamingThePicture) {
    for (const MalformedCase& c : malformedGifs()) {
        SCOPED_TRACE(c.what);
        const std::string message = errorOf([&] { decodeCard(c.bytes); });
        EXPECT_NE(message.find("GIF 107 in Bin/Set3.zip"), std::string::npos) << message;
    }
}

TEST(GifDecode, ErrorsSayWhatIsWrong) {
    const Bytes valid = writeHandGif(twoFrameGif());
    struct Case {
        Bytes bytes;
        std::string expected;
    };
    // Just the width is changed, so the refusal has to report 5000 x 4, with the height from the
    // file.
    Bytes huge = valid;
    putLe16(huge, 6, 5000);
    // Cutting three bytes removes the trailer, the zero that ends the image data and the last byte
    // of the data itself, so the decoder runs out in the middle of a frame.
    const std::vector<Case> cases{
        {Bytes(valid.begin(), valid.end() - 3),
         "The picture GIF 107 in Bin/Set3.zip is not a valid GIF (truncated data)"},
        {huge, "is too large (5000 x 4 pixels; at most 1024 x 1024 are allowed)"},
        {{'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0, ';'}, "no image"},
    };
    for (const Case& c : cases) {
        const std::string message = errorOf([&] { decodeCard(c.bytes); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// Sets each byte in turn to four values, through signature, sizes, flags, block lengths and
// compressed data. A damaged file may still decode, so both outcomes are accepted: either an error
// that names the picture, or at least one frame with each frame filling the whole screen. An
// exception of another type escapes errorOf and fails the test.
TEST(GifDecode, DamagedBytesNeverCrash) {
    const Bytes valid = writeHandGif(twoFrameGif());
    for (std::size_t at = 0; at < valid.size(); ++at) {
        for (const int value : {0x00, 0x01, 0x80, 0xFF}) {
            Bytes bytes = valid;
            bytes[at] = static_cast<std::uint8_t>(value);
            SCOPED_TRACE(::testing::Message() << "byte " << at << " set to " << value);
            const std::string message = errorOf([&] {
                const Graphic graphic = decodeCard(bytes);
                EXPECT_FALSE(graphic.frames.empty());
                for (const GraphicFrame& frame : graphic.frames) {
                    EXPECT_EQ(frame.pixels.size(), static_cast<std::size_t>(graphic.width) *
                                                       static_cast<std::size_t>(graphic.height));
                }
            });
            if (!message.empty()) {
                EXPECT_NE(message.find("GIF 107 in Bin/Set3.zip"), std::string::npos) << message;
            }
        }
    }
}

TEST(GifDecode, PictureFoundByNameIsNamedInErrors) {
    // The empty input serves to force an error. When a name is given, it takes the place of the
    // number in the message.
    const std::string message =
        errorOf([] { decodeGif({}, kCardPictureLimits, "Bin/Set3.zip", 0, "Owl"); });
    EXPECT_NE(message.find("GIF \"Owl\" in Bin/Set3.zip"), std::string::npos) << message;
}

// ---------------------------------------------------------------------------
// Frames off the screen, and the limits of the job.

TEST(GifDecode, FramesReachingOutsideTheScreenAreClipped) {
    HandGif picture;
    picture.width = 4;
    picture.height = 3;
    picture.globalColours = kFourColours;
    // All red; kept.
    picture.frames.push_back(handFrame(0, 0, 4, 3, std::vector<GifPixelType>(12, 0), DISPOSE_DO_NOT));
    // 3 x 3 at (2,1): only its top-left 2 x 2 is on the screen; then cleared.
    picture.frames.push_back(
        handFrame(2, 1, 3, 3, {1, 2, 3, 2, 3, 1, 3, 1, 2}, DISPOSE_BACKGROUND));
    // Wholly to the right of the screen.
    picture.frames.push_back(handFrame(60'000, 0, 1, 1, {2}));
    // Wider than the screen: the pixels past its edge must not wrap round.
    picture.frames.push_back(handFrame(0, 0, 6, 1, {3, 3, 3, 3, 1, 1}));
    // Eleven interlaced rows from row 1 down, each its own colour: only the
    // frame's rows 0 (green) and 1 (blue) are on the screen.
    HandFrame tall = handFrame(0, 1, 1, 11, {});
    // In file order row 8 follows row 0. Its index is (8 + 1) % 4 = 1, green, whereas row 1 has
    // index 2, blue. Canvas row 2 is therefore blue only if the rows are sorted into place before
    // the frame is clipped.
    tall.interlace = true;
    for (int row = 0; row < 11; ++row) {
        tall.indices.push_back(static_cast<GifPixelType>((row + 1) % 4));
    }
    picture.frames.push_back(tall);

    const Graphic decoded = decodeCard(writeHandGif(picture));
    EXPECT_EQ(decoded.width, 4);
    EXPECT_EQ(decoded.height, 3);
    const std::uint32_t R = kRed, G = kGreen, B = kBlue, W = kWhite, _ = kClear;
    // The 3 x 3 frame shows its first two rows, 1 2 and 2 3, as green, blue and blue, white. It is
    // cleared before the next frame, which lies off the screen and so leaves the canvas unchanged.
    // If the 6-pixel row wrapped round, its two green pixels would show at the start of the fourth
    // canvas's second row.
    const std::vector<std::vector<std::uint32_t>> expected{
        {R, R, R, R, //
         R, R, R, R, //
         R, R, R, R},
        {R, R, R, R, //
         R, R, G, B, //
         R, R, B, W},
        {R, R, R, R, //
         R, R, _, _, //
         R, R, _, _},
        {W, W, W, W, //
         R, R, _, _, //
         R, R, _, _},
        {W, W, W, W, //
         G, R, _, _, //
         B, R, _, _},
    };
    ASSERT_EQ(decoded.frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded.frames[i].pixels, expected[i]);
    }
}

// count frames of frameWidth x frameHeight at the top left of the screen,
// each in one colour.
Bytes framesGif(int screenWidth, int screenHeight, int frameWidth, int frameHeight, int count) {
    // The screen and the frames are sized separately, so a test can pair a large canvas with tiny
    // frames, or a frame with a screen it doesn't fit.
    HandGif picture;
    picture.width = screenWidth;
    picture.height = screenHeight;
    picture.globalColours = kFourColours;
    for (int i = 0; i < count; ++i) {
        const std::size_t pixels =
            static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight);
        const auto colour = static_cast<GifPixelType>(i % 4);
        picture.frames.push_back(handFrame(0, 0, frameWidth, frameHeight,
                                           std::vector<GifPixelType>(pixels, colour)));
    }
    return writeHandGif(picture);
}

// Three limits are checked on both sides of their edge: the longest side, the number of frames and
// the decoded bytes. Decoded size follows the screen, not the frame, because each frame is kept as
// a full canvas of 4 bytes a pixel. That is why 1 x 1 frames can exhaust the budget. A frame's own
// sides count before clipping: 1024 x 1 passes on a 4 x 4 screen and 1025 x 1 doesn't.
TEST(GifDecode, KeepsTheLimitsOfTheJob) {
    struct Case {
        std::string what;
        int screenWidth;
        int screenHeight;
        int frameWidth;
        int frameHeight;
        int frames;
        // Filled in the order longest side, number of frames, decoded bytes.
        GifLimits limits;
        std::string refusal; // what the error says after the picture's name; empty: it decodes
    };
    const GifLimits card = kCardPictureLimits;
    const GifLimits program = kProgramPictureLimits;
    const std::string cardSides = "; at most 1024 x 1024 are allowed)";
    const std::string programSides = "; at most 800 x 800 are allowed)";
    // The frame numbers in the refusals come from the byte budget. 8 MiB is 8,388,608 bytes; 256 x
    // 189 x 4 is 193,536, which fits 43 times, and 800 x 600 x 4 is 1,920,000, which fits 4 times.
    // A 64 x 64 canvas takes 16,384 bytes, one more than the small budget in the last case.
    const std::vector<Case> cases{
        {"card as wide as allowed", 1024, 10, 1024, 10, 1, card, ""},
        {"card as tall as allowed", 10, 1024, 10, 1024, 1, card, ""},
        {"card a pixel too wide", 1025, 10, 1025, 10, 1, card,
         " is too large (1025 x 10 pixels" + cardSides},
        {"card a pixel too tall", 10, 1025, 10, 1025, 1, card,
         " is too large (10 x 1025 pixels" + cardSides},
        {"1100 x 10 in a card pack", 1100, 10, 1100, 10, 1, card,
         " is too large (1100 x 10 pixels" + cardSides},
        {"1100 x 10 where 1100 is allowed", 1100, 10, 1100, 10, 1, GifLimits{1100, 1, kNoByteLimit}, ""},
        {"900 x 10 in a card pack", 900, 10, 900, 10, 1, card, ""},
        {"900 x 10 in the program", 900, 10, 900, 10, 1, program,
         " is too large (900 x 10 pixels" + programSides},
        {"the program's whole screen", 800, 600, 800, 600, 1, program, ""},
        {"the largest ending", 256, 189, 256, 189, 24, program, ""},
        {"64 frames in a card pack", 2, 2, 2, 2, 64, card, ""},
        {"65 frames in a card pack", 2, 2, 2, 2, 65, card, " is too large (more than 64 frames)"},
        {"48 frames in the program", 2, 2, 2, 2, 48, program, ""},
        {"49 frames in the program", 2, 2, 2, 2, 49, program, " is too large (more than 48 frames)"},
        {"frame as wide as allowed, clipped", 4, 4, 1024, 1, 1, card, ""},
        {"frame too wide", 4, 4, 1025, 1, 1, card,
         " is too large (frame 1 is 1025 x 1 pixels" + cardSides},
        {"frame too tall", 4, 4, 1, 1025, 1, card,
         " is too large (frame 1 is 1 x 1025 pixels" + cardSides},
        // The decoded frames of a card within 8 MiB, of the program's pictures
        // within 8 MiB: a card of 150 x 200 is 117 KiB, the largest ending 4.4 MiB.
        {"a card of 150 x 200", 150, 200, 150, 200, 1, card, ""},
        {"64 frames of a card", 150, 200, 150, 200, 64, card, ""},
        {"two frames of 1024 x 1024: 8 MiB", 1024, 1024, 1, 1, 2, card, ""},
        {"three frames of 1024 x 1024", 1024, 1024, 1, 1, 3, card,
         " is too large (at most 2 frames of 1024 x 1024 pixels fit in the 8 MiB a picture may take "
         "decoded, and it has more)"},
        {"64 frames of 1024 x 1024", 1024, 1024, 1, 1, 64, card,
         " is too large (at most 2 frames of 1024 x 1024 pixels fit in the 8 MiB a picture may take "
         "decoded, and it has more)"},
        {"43 frames of 256 x 189 in the program", 256, 189, 1, 1, 43, program, ""},
        {"44 frames of 256 x 189 in the program", 256, 189, 1, 1, 44, program,
         " is too large (at most 43 frames of 256 x 189 pixels fit in the 8 MiB a picture may take "
         "decoded, and it has more)"},
        {"the program's whole screen, four times", 800, 600, 1, 1, 4, program, ""},
        {"the program's whole screen, five times", 800, 600, 1, 1, 5, program,
         " is too large (at most 4 frames of 800 x 600 pixels fit in the 8 MiB a picture may take "
         "decoded, and it has more)"},
        {"one frame beyond a small budget", 64, 64, 1, 1, 1, GifLimits{1024, 64, 16 * 1024 - 1},
         " is too large (one frame of 64 x 64 pixels takes more than the 16383 bytes a picture may take "
         "decoded)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file =
            framesGif(c.screenWidth, c.screenHeight, c.frameWidth, c.frameHeight, c.frames);
        const std::string message = errorOf([&] {
            const Graphic decoded = decodeGif(file, c.limits, kSource, kId);
            EXPECT_EQ(decoded.width, c.screenWidth);
            EXPECT_EQ(decoded.height, c.screenHeight);
            EXPECT_EQ(decoded.frames.size(), static_cast<std::size_t>(c.frames));
        });
        // Compares the whole message, so a picture refused for a different limit than intended
        // fails too. A picture that decodes leaves the message empty.
        EXPECT_EQ(message, c.refusal.empty() ? "" : kLabel + c.refusal);
    }
}

// A logical screen descriptor and nothing else: 13 bytes.
Bytes screenOnly(int width, int height) {
    // The packed byte is zero, so no colour map is announced and the data ends with the
    // descriptor.
    Bytes bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0};
    putLe16(bytes, 6, width);
    putLe16(bytes, 8, height);
    return bytes;
}

// The first frame's descriptor and image data, count times over.
Bytes repeatFirstFrame(const Bytes& gif, int count) {
    // Needs a GIF with a single frame, since what gets repeated runs from the first descriptor to
    // just before the trailer. The screen, the colour map and the extensions before the first
    // image are copied once. This makes files with many frames without compressing each one.
    const auto descriptor = static_cast<std::ptrdiff_t>(firstImageDescriptor(gif));
    Bytes bytes(gif.begin(), gif.begin() + descriptor);
    for (int i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), gif.begin() + descriptor, gif.end() - 1);
    }
    bytes.push_back(';');
    return bytes;
}

// The sizes a header claims cost the sender nothing, so they must not lead to memory being taken.
// With 65535 x 65535 allowed, a canvas would need about 17 GB, yet a file that ends after its
// header has to fail as truncated within 64 KiB. The same budget holds for pictures with too many
// frames, so these have to be refused before a canvas is made.
TEST(GifDecode, RefusesWhatIsBeyondTheLimitsBeforeItTakesMemory) {
    // A 1024 x 1024 canvas alone takes 4 MiB.
    constexpr std::size_t kBudget = 64 * 1024;
    const GifLimits card = kCardPictureLimits;
    const std::string cardSides = "; at most 1024 x 1024 are allowed)";
    const std::string cardBytes = " is too large (at most 2 frames of 1024 x 1024 pixels fit in the 8 MiB a "
                                  "picture may take decoded, and it has more)";
    Bytes hugeFrame = framesGif(1, 1, 1, 1, 1);
    // Offsets 5 and 7 in the descriptor are the frame's width and height. The screen stays 1 x 1,
    // so this tests the frame's own size and not the canvas.
    putLe16(hugeFrame, firstImageDescriptor(hugeFrame) + 5, 65535);
    putLe16(hugeFrame, firstImageDescriptor(hugeFrame) + 7, 65535);
    Bytes noImage = screenOnly(4096, 4096);
    noImage.push_back(';');
    struct Case {
        std::string what;
        Bytes bytes;
        GifLimits limits;
        std::string refusal;
    };
    // With several limits exceeded, the error names the one reached first: 65 frames of 1024 x
    // 1024 break the byte budget at the third frame, long before the 64-frame limit. For 1000 x
    // 1000 a canvas takes 4,000,000 bytes, and 16 MiB (16,777,216) holds four of them.
    const std::vector<Case> cases{
        {"header claiming 4096 x 4096", screenOnly(4096, 4096), card,
         " is too large (4096 x 4096 pixels" + cardSides},
        {"header claiming 65535 x 65535", screenOnly(65535, 65535), card,
         " is too large (65535 x 65535 pixels" + cardSides},
        {"header claiming 65535 x 65535, allowed", screenOnly(65535, 65535), GifLimits{65535, 64, kNoByteLimit},
         " is not a valid GIF (truncated data)"},
        {"header and trailer, 4096 x 4096 allowed", noImage, GifLimits{4096, 64, kNoByteLimit},
         " is not a valid GIF (it holds no image)"},
        {"four 1 x 1 frames on a 4096 x 4096 screen, three allowed",
         repeatFirstFrame(framesGif(4096, 4096, 1, 1, 1), 4), GifLimits{4096, 3, kNoByteLimit},
         " is too large (more than 3 frames)"},
        {"65 frames of 1 x 1 on a 2 x 2 screen", repeatFirstFrame(framesGif(2, 2, 1, 1, 1), 65),
         card, " is too large (more than 64 frames)"},
        // 1.5 KB that would decode to 256 MiB.
        {"64 frames of 1 x 1 on a 1024 x 1024 screen",
         repeatFirstFrame(framesGif(1024, 1024, 1, 1, 1), 64), card, cardBytes},
        {"65 frames of 1024 x 1024", repeatFirstFrame(framesGif(1024, 1024, 1024, 1024, 1), 65),
         card, cardBytes},
        {"20 frames of 1 x 1 on a 1000 x 1000 screen, 16 MiB allowed",
         repeatFirstFrame(framesGif(1000, 1000, 1, 1, 1), 20),
         GifLimits{1024, 64, 16 * 1024 * 1024},
         " is too large (at most 4 frames of 1000 x 1000 pixels fit in the 16 MiB a picture may take "
         "decoded, and it has more)"},
        {"a 65535 x 65535 frame on a 1 x 1 screen", hugeFrame, card,
         " is too large (frame 1 is 65535 x 65535 pixels" + cardSides},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        std::size_t allocated = 0;
        {
            // The inner scope keeps the count to the decoding alone. Its total has to be copied
            // out before count is destroyed at the brace.
            const AllocationCount count;
            message = errorOf([&] { decodeGif(c.bytes, c.limits, kSource, kId); });
            allocated = count.bytes();
        }
        EXPECT_EQ(message, kLabel + c.refusal);
        EXPECT_LT(allocated, kBudget);
    }

    // The count does see the decoder's own memory: one 1024 x 1024 frame
    // takes a canvas and its copy.
    const Bytes accepted = framesGif(1024, 1024, 1, 1, 1);
    const AllocationCount count;
    decodeCard(accepted);
    // Two canvases of 1024 x 1024 at 4 bytes a pixel make 8 MiB. Without this check, a counter
    // that missed the decoder's allocations would let the cases above pass.
    EXPECT_GE(count.bytes(), 2u * 4 * 1024 * 1024);
}

// ---------------------------------------------------------------------------

struct SurfaceFree {
    // Lets unique_ptr release the surface through SDL, which allocated it.
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// A 24-bit BMP of a 3 x 2 picture, written by SDL.
Bytes smallBmp() {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(
        SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_BGR24));
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    const std::array<std::array<std::uint8_t, 3>, 6> rgb{
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {18, 52, 86}}};
    auto* rows = static_cast<std::uint8_t*>(surface->pixels);
    for (int i = 0; i < 6; ++i) {
        // Rows are pitch bytes apart, which can be more than the 9 bytes that three pixels take,
        // so the address must not be computed from the width.
        std::uint8_t* pixel = rows + (i / 3) * surface->pitch + (i % 3) * 3;
        pixel[0] = rgb[i][2]; // BGR24 keeps blue first in memory
        pixel[1] = rgb[i][1];
        pixel[2] = rgb[i][0];
    }
    // Larger than the file will be, as a memory stream can't grow. The stream position after
    // saving gives the real length, and the buffer is cut to it.
    Bytes buffer(4096);
    SDL_RWops* stream = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The final 0 tells SDL to leave the stream open, because its position is still needed. It is
    // closed by hand below, after SDL_RWtell.
    EXPECT_EQ(SDL_SaveBMP_RW(surface.get(), stream, 0), 0) << SDL_GetError();
    buffer.resize(static_cast<std::size_t>(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    return buffer;
}

TEST(BmpDecode, TwentyFourBitPictureBecomesOpaqueArgb) {
    const Bytes file = smallBmp();
    // Makes sure the input really is a 24-bit file, so that the test can't pass on some other
    // format chosen while saving.
    ASSERT_EQ(file[28], 24) << "bits per pixel";
    const Graphic decoded = decodeBmp(file, kSource, kId);
    EXPECT_EQ(decoded.source, kSource);
    EXPECT_EQ(decoded.id, kId);
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_FALSE(decoded.animated());
    // BMP files usually store the bottom row first and 24-bit pixels without alpha, so this checks
    // that the rows come out top first and that each pixel gets full alpha. Black must become
    // 0xFF000000, which differs from a transparent pixel only in its alpha.
    EXPECT_EQ(decoded.frames[0].pixels,
              (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite, 0xFF000000u, 0xFF123456u}));
}

TEST(BmpDecode, MalformedInputIsAnErrorNamingThePicture) {
    const Bytes valid = smallBmp();
    // The 14-byte file header and the 40-byte info header make 54 bytes, so a file cut there
    // describes a picture but holds none of its pixels.
    std::vector<MalformedCase> cases{
        {"empty", {}},
        {"signature only", {'B', 'M'}},
        {"a GIF", writeHandGif(twoFrameGif())},
        {"no pixel data", Bytes(valid.begin(), valid.begin() + 54)},
        {"half the pixel data", Bytes(valid.begin(), valid.begin() + 60)},
    };
    for (const std::size_t length : {10, 20, 30}) {
        cases.push_back({"truncated to " + std::to_string(length) + " bytes",
                         Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length))});
    }
    Bytes wide = valid;
    // In a BMP the width is at offset 18, the height at 22 and the bits per pixel at 28. Width and
    // height are 32-bit fields, but their upper halves are zero in a 3 x 2 picture, so writing the
    // lower 16 bits sets the whole value.
    putLe16(wide, 18, 50'000);
    cases.push_back({"50000 pixels wide", wide});
    Bytes tall = valid;
    putLe16(tall, 22, 5000);
    cases.push_back({"5000 rows", tall});
    Bytes flat = valid;
    putLe16(flat, 22, 0);
    cases.push_back({"no rows", flat});
    Bytes deep = valid;
    putLe16(deep, 28, 13);
    cases.push_back({"13 bits per pixel", deep});
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = errorOf([&] { decodeBmp(c.bytes, kSource, kId); });
        EXPECT_NE(message.find("BMP 107 in Bin/Set3.zip"), std::string::npos) << message;
    }
}

} // namespace
} // namespace tg
