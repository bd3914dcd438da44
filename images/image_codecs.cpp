/*
 * Turns GIF and BMP bytes into whole-canvas ARGB pictures and writes such pictures back as GIFs. A
 * GIF is read twice: a first walk checks sizes and counts frames, then a second decodes and
 * composes them on one canvas that carries over from frame to frame. A BMP has its header checked
 * here before SDL loads it. Writing reduces each frame to a colour map of its own before handing
 * it to giflib. Failures leave as an Error that names the picture, so callers never get a
 * half-read one.
 */
#include "images/image_codecs.h"

#include <SDL.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/error.h"

namespace tg {

namespace {

// Limit for either side of a BMP. A full 4096 x 4096 picture takes 64 MiB at four bytes a pixel.
constexpr int kMaxBmpSide = 4096;
// Disposal method 0: the file says nothing, and the frame stays like method 1.
constexpr int kDisposalNotGiven = 0;

// Which picture a decoder or encoder is working on, for its error messages.
struct PictureRef {
    std::string kind; // "GIF" or "BMP"
    // Source and name are references, so the strings must outlive this object; kind is its own
    // copy.
    const std::string& source;
    int id;
    const std::string& name;

    // A picture found by name is quoted by name, any other by number, as in: The picture GIF 12 in
    // program.
    std::string label() const {
        if (!name.empty()) {
            return "The picture " + kind + " \"" + name + "\" in " + source;
        }
        return "The picture " + kind + " " + std::to_string(id) + " in " + source;
    }

    [[noreturn]] void invalid(const std::string& why) const {
        throw Error(label() + " is not a valid " + kind + " (" + why + ")");
    }

    [[noreturn]] void unwritable(const std::string& why) const {
        throw Error(label() + " cannot be written as a GIF (" + why + ")");
    }

    // Tells apart a picture whose single frame is too big and one with too many frames. For 100 x
    // 100 pixels a frame takes 40,000 bytes, so a limit of 1 MiB allows 26. Width and height must
    // be above zero, or the division below fails.
    [[noreturn]] void tooManyBytes(int width, int height, std::size_t maxBytes) const {
        const std::size_t frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        const std::string frame = std::to_string(width) + " x " + std::to_string(height) + " pixels";
        const std::string allowed = byteCount(maxBytes) + " a picture may take decoded";
        if (frameBytes > maxBytes) {
            throw Error(label() + " is too large (one frame of " + frame + " takes more than the " + allowed + ")");
        }
        throw Error(label() + " is too large (at most " + std::to_string(maxBytes / frameBytes) + " frames of " +
                    frame + " fit in the " + allowed + ", and it has more)");
    }

    [[noreturn]] void tooLarge(const std::string& what, int width, int height, int maxSide) const {
        throw Error(label() + " is too large (" + what + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels; at most " + std::to_string(maxSide) +
                    " x " + std::to_string(maxSide) + " are allowed)");
    }
};

// Packs a colour map entry as 0xAARRGGBB with full alpha: red 255, green 128, blue 0 gives
// 0xFFFF8000.
std::uint32_t opaque(const GifColorType& colour) {
    return 0xFF000000u | (std::uint32_t{colour.Red} << 16) | (std::uint32_t{colour.Green} << 8) |
           std::uint32_t{colour.Blue};
}

// GifErrorString returns null for codes it does not know, and a string must not be built from
// null.
std::string giflibText(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "giflib error " + std::to_string(code);
}

std::string gifErrorReason(int code) {
    switch (code) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
        return "truncated data";
    case D_GIF_ERR_NOT_GIF_FILE:
        return "no GIF signature";
    case D_GIF_ERR_NO_SCRN_DSCR:
        return "no screen descriptor";
    case D_GIF_ERR_NO_IMAG_DSCR:
        return "no image descriptor";
    case D_GIF_ERR_NO_COLOR_MAP:
        return "no colour map";
    case D_GIF_ERR_WRONG_RECORD:
        return "unknown block type";
    case D_GIF_ERR_DATA_TOO_BIG:
        return "more image data than the frame holds";
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return "out of memory";
    case D_GIF_ERR_IMAGE_DEFECT:
        return "corrupt image data";
    default:
        return giflibText(code);
    }
}

// What giflib reads from, reached through UserData. The offset never passes the end of the bytes,
// so the remaining length below cannot wrap round.
struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// giflib's read callback. Near the end it returns fewer bytes than wanted, which giflib reports as
// a read failure and gifErrorReason turns into "truncated data".
int readFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(wanted, 0)),
                                       reader->bytes.size() - reader->offset);
    std::copy_n(reader->bytes.begin() + static_cast<std::ptrdiff_t>(reader->offset), count, out);
    reader->offset += count;
    return static_cast<int>(count);
}

// Lets a unique_ptr close the handle on every way out, exceptions included.
struct GifReadCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// Decodes one GIF, once: decode moves the result out. The bytes and the PictureRef are not copied
// and must outlive the decoder.
class GifDecoder {
public:
    GifDecoder(std::span<const std::uint8_t> bytes, const GifLimits& limits, const PictureRef& ref)
        : ref_(ref), limits_(limits), bytes_(bytes) {}

    Graphic decode() {
        if (bytes_.empty()) {
            ref_.invalid("no data");
        }
        const std::size_t frameCount = survey();
        // The survey has read the stream to its end, so the file is opened again from the first
        // byte.
        open();
        graphic_.width = gif_->SWidth;
        graphic_.height = gif_->SHeight;
        graphic_.frames.reserve(frameCount);
        for (GifRecordType type = nextRecord(); type != TERMINATE_RECORD_TYPE; type = nextRecord()) {
            if (type == IMAGE_DESC_RECORD_TYPE) {
                readImage();
            } else {
                readExtension();
            }
        }
        // A file without a loop extension plays once, while a stored count of 0 stays 0 and means
        // endless.
        graphic_.loopCount = loopCount_.value_or(1);
        return std::move(graphic_);
    }

private:
    [[noreturn]] void failFromGiflib() const { ref_.invalid(gifErrorReason(gif_->Error)); }

    static std::string frameName(std::size_t number) { return "frame " + std::to_string(number); }

    // The frame being read is not in the list yet, hence the + 1; messages count frames from 1.
    std::string nextFrameName() const { return frameName(graphic_.frames.size() + 1); }

    void open() {
        // The old handle is closed before the reader it points to is replaced.
        gif_.reset();
        reader_ = MemoryReader{bytes_};
        int error = D_GIF_SUCCEEDED;
        gif_.reset(DGifOpen(&reader_, readFromMemory, &error));
        // Without a handle there is no Error field to ask, so the reason comes from the code
        // DGifOpen filled in.
        if (!gif_) {
            ref_.invalid(gifErrorReason(error));
        }
    }

    GifRecordType nextRecord() {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif_.get(), &type) == GIF_ERROR) {
            failFromGiflib();
        }
        // Callers treat whatever is neither an image nor the end as an extension, so no other type
        // may get past here.
        if (type != TERMINATE_RECORD_TYPE && type != IMAGE_DESC_RECORD_TYPE &&
            type != EXTENSION_RECORD_TYPE) {
            ref_.invalid("unknown block type");
        }
        return type;
    }

    // Walks the blocks without decoding or keeping any pixels, so that a file
    // asking for more than the limits is refused before its canvas and
    // frames take memory. Returns how many frames the file holds.
    std::size_t survey() {
        open();
        const int width = gif_->SWidth;
        const int height = gif_->SHeight;
        if (width <= 0 || height <= 0) {
            ref_.invalid("the screen is " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels");
        }
        // The screen size is only a claim in the header; it is tested before anything is sized by
        // it.
        if (width > limits_.maxSide || height > limits_.maxSide) {
            ref_.tooLarge("", width, height, limits_.maxSide);
        }
        // Every frame is kept as a whole canvas, however small its own rectangle.
        const std::size_t frameBytes =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        std::size_t frames = 0;
        for (GifRecordType type = nextRecord(); type != TERMINATE_RECORD_TYPE; type = nextRecord()) {
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(gif_.get(), &code, &block) == GIF_ERROR) {
                    failFromGiflib();
                }
                // An extension's content does not matter for the survey, but its sub-blocks must
                // be consumed to reach the next record.
                skipSubBlocks(block, DGifGetExtensionNext);
                continue;
            }
            if (DGifGetImageDesc(gif_.get()) == GIF_ERROR) {
                failFromGiflib();
            }
            // The frame is counted before the tests, so exactly maxFrames frames pass and the next
            // one is refused.
            ++frames;
            if (frames > static_cast<std::size_t>(limits_.maxFrames)) {
                throw Error(ref_.label() + " is too large (more than " +
                            std::to_string(limits_.maxFrames) + " frames)");
            }
            // The total grows with each image descriptor. With a 200 x 100 screen a frame costs
            // 80,000 bytes, even if its own rectangle is a single pixel.
            if (frames * frameBytes > limits_.maxDecodedBytes) {
                ref_.tooManyBytes(width, height, limits_.maxDecodedBytes);
            }
            const GifImageDesc& desc = gif_->Image;
            if (desc.Width <= 0 || desc.Height <= 0) {
                ref_.invalid(frameName(frames) + " has no pixels");
            }
            if (desc.Width > limits_.maxSide || desc.Height > limits_.maxSide) {
                ref_.tooLarge(frameName(frames) + " is ", desc.Width, desc.Height, limits_.maxSide);
            }
            int codeSize = 0;
            GifByteType* block = nullptr;
            // Fetches the compressed data block by block, so the image is stepped over without
            // unpacking it.
            if (DGifGetCode(gif_.get(), &codeSize, &block) == GIF_ERROR) {
                failFromGiflib();
            }
            skipSubBlocks(block, DGifGetCodeNext);
        }
        if (frames == 0) {
            ref_.invalid("it holds no image");
        }
        return frames;
    }

    // Follows a chain of sub-blocks to its end; next sets block to null at the terminator. The
    // function passed must match the call that delivered the first block.
    void skipSubBlocks(GifByteType* block, int (*next)(GifFileType*, GifByteType**)) {
        while (block != nullptr) {
            if (next(gif_.get(), &block) == GIF_ERROR) {
                failFromGiflib();
            }
        }
    }

    // Keeps two things from extensions: the graphic control for the next image and the loop count.
    // Others are read through and dropped.
    void readExtension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_.get(), &code, &block) == GIF_ERROR) {
            failFromGiflib();
        }
        if (code == GRAPHICS_EXT_FUNC_CODE) {
            // In giflib's blocks the first byte is the length and the data follows it. The
            // conversion fails if that length is wrong for a graphic control.
            if (block == nullptr ||
                DGifExtensionToGCB(block[0], block + 1, &control_) == GIF_ERROR) {
                ref_.invalid("malformed graphic control extension before " + nextFrameName());
            }
        }
        // Decided before the loop, because block moves on to the following sub-blocks there and
        // the identifier is then out of reach.
        const bool loopExtension = code == APPLICATION_EXT_FUNC_CODE && block != nullptr &&
                                   block[0] == 11 &&
                                   (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                                    std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
        // The chain is read to the end for all extensions, since the next record starts after it.
        while (block != nullptr) {
            if (DGifGetExtensionNext(gif_.get(), &block) == GIF_ERROR) {
                failFromGiflib();
            }
            // Sub-block 1 of the loop extension is the loop count; a file
            // with several keeps the first, as browsers do.
            if (loopExtension && block != nullptr && block[0] >= 3 && block[1] == 1 &&
                !loopCount_) {
                // The count is stored low byte first: 0x2C, 0x01 is 44 + 256 = 300.
                loopCount_ = block[2] | (block[3] << 8);
            }
        }
    }

    // The survey has already checked this frame's size against the limits.
    void readImage() {
        if (DGifGetImageDesc(gif_.get()) == GIF_ERROR) {
            failFromGiflib();
        }
        const GifImageDesc& desc = gif_->Image;
        const int left = desc.Left;
        const int top = desc.Top;
        const int width = desc.Width;
        const int height = desc.Height;
        // A frame's own colour map takes the place of the file's shared one.
        const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif_->SColorMap;
        if (colours == nullptr || colours->Colors == nullptr) {
            ref_.invalid(nextFrameName() + " has no colour map");
        }
        // The canvas starts fully transparent and then lives on, so later frames are drawn over
        // what earlier ones left.
        if (canvas_.empty()) {
            canvas_.assign(static_cast<std::size_t>(graphic_.width) *
                               static_cast<std::size_t>(graphic_.height),
                           0u);
        }
        // The part of the frame on the screen; the rest is read and dropped,
        // as browsers do.
        const int shownWidth = std::clamp(graphic_.width - left, 0, width);
        // On a screen 100 wide, a frame 50 wide at left 80 shows 20 columns. If no column is
        // visible the height is 0 too, so no row address off the canvas is ever formed.
        const int shownHeight = shownWidth > 0 ? std::clamp(graphic_.height - top, 0, height) : 0;
        auto screenRow = [&](int row) {
            return canvas_.data() + static_cast<std::size_t>(top + row) * graphic_.width + left;
        };

        // The copy must be taken before drawing, as this disposal brings back the canvas from
        // before the frame. Other frames are spared the cost.
        std::vector<std::uint32_t> beforeFrame;
        if (control_.DisposalMode == DISPOSE_PREVIOUS) {
            beforeFrame = canvas_;
        }
        // Sized by the frame's full width, not the visible part, because giflib writes whole
        // lines.
        std::vector<GifPixelType> line(static_cast<std::size_t>(width));
        // Reads the next line in the file and draws it at the given row. It must also run for rows
        // below the screen, since the compressed data can only be read in order.
        auto readRow = [&](int row) {
            if (DGifGetLine(gif_.get(), line.data(), width) == GIF_ERROR) {
                failFromGiflib();
            }
            if (row >= shownHeight) {
                return;
            }
            std::uint32_t* target = screenRow(row);
            for (int column = 0; column < shownWidth; ++column) {
                const int index = line[static_cast<std::size_t>(column)];
                // An index past the end of the colour map is damage, not
                // colour: showing it see-through hides it best.
                if (index == control_.TransparentColor || index >= colours->ColorCount) {
                    // Skipping the pixel leaves what the canvas already shows there.
                    continue;
                }
                target[column] = opaque(colours->Colors[index]);
            }
        };
        // Interlaced lines come in four passes. For eight rows the order is 0, then 4, then 2 and
        // 6, then 1, 3, 5 and 7.
        if (desc.Interlace) {
            constexpr std::array<std::pair<int, int>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
            for (const auto& [first, step] : passes) {
                for (int row = first; row < height; row += step) {
                    readRow(row);
                }
            }
        } else {
            for (int row = 0; row < height; ++row) {
                readRow(row);
            }
        }
        // The frame is copied out before the disposal below, which affects only the frames that
        // follow. GIF delays are in hundredths of a second, so 7 becomes 70 ms.
        graphic_.frames.push_back({canvas_, control_.DelayTime * 10});

        // Cleared to transparent rather than to the background colour, as
        // browsers do: that is how the artists saw their pictures.
        if (control_.DisposalMode == DISPOSE_BACKGROUND) {
            for (int row = 0; row < shownHeight; ++row) {
                std::fill_n(screenRow(row), shownWidth, 0u);
            }
        } else if (control_.DisposalMode == DISPOSE_PREVIOUS) {
            canvas_ = std::move(beforeFrame);
        }
        // Without this, a frame that has no graphic control would inherit the last one's delay,
        // disposal and transparent index.
        control_ = GraphicsControlBlock{kDisposalNotGiven, false, 0, NO_TRANSPARENT_COLOR};
    }

    const PictureRef& ref_;
    // A copy, unlike ref_, so the caller's limits need not stay alive.
    const GifLimits limits_;
    const std::span<const std::uint8_t> bytes_;
    // Declared before gif_ and so destroyed after it: the handle holds a pointer to this reader
    // until it is closed.
    MemoryReader reader_;
    std::unique_ptr<GifFileType, GifReadCloser> gif_;
    Graphic graphic_;
    // Allocated with the first frame, never from the screen size alone.
    std::vector<std::uint32_t> canvas_;
    // A graphic control extension applies to the one image that follows it.
    GraphicsControlBlock control_{kDisposalNotGiven, false, 0, NO_TRANSPARENT_COLOR};
    // Empty until a loop extension is found, which keeps "no extension" apart from a stored count
    // of 0.
    std::optional<int> loopCount_;
};

// One frame reduced to GIF colour indices.
struct IndexedFrame {
    std::vector<GifColorType> colours; // a power of two, at least 2
    std::vector<GifPixelType> indices;
    int transparentIndex = NO_TRANSPARENT_COLOR;
};

// A colour without alpha and the number of pixels that have it; the counts weigh the splits and
// the averages in medianCut.
struct ColourCount {
    std::uint32_t rgb = 0;
    std::uint64_t count = 0;
};

// Channel 0 is red, 1 green, 2 blue. For 0x3366CC channel 1 shifts by 8 and gives 0x66.
int channel(std::uint32_t rgb, int which) {
    return static_cast<int>((rgb >> (16 - 8 * which)) & 0xFFu);
}

// Median cut: keeps splitting the box of colours with the widest channel
// range at its pixel-weighted median until there are `limit` boxes. Boxes are
// ranges of `colours`; boxOf receives each colour's box, by position.
std::vector<GifColorType> medianCut(std::vector<ColourCount>& colours, std::size_t limit,
                                    std::vector<std::uint32_t>& boxOf) {
    // A half-open range of the colour list, with its widest channel worked out once when the box
    // is made.
    struct Box {
        std::size_t begin = 0;
        std::size_t end = 0;
        int widestChannel = 0;
        int range = 0;
    };
    // The range must not be empty, or low would stay above high. When channels tie, the earlier
    // one wins, because only a larger range replaces it.
    auto makeBox = [&](std::size_t begin, std::size_t end) {
        std::array<int, 3> low{255, 255, 255};
        std::array<int, 3> high{0, 0, 0};
        for (std::size_t i = begin; i < end; ++i) {
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], channel(colours[i].rgb, c));
                high[c] = std::max(high[c], channel(colours[i].rgb, c));
            }
        }
        Box box{begin, end, 0, high[0] - low[0]};
        for (int c = 1; c < 3; ++c) {
            if (high[c] - low[c] > box.range) {
                box.widestChannel = c;
                box.range = high[c] - low[c];
            }
        }
        return box;
    };

    // All colours start in one box, so the list must hold at least one; quantise calls this only
    // with more than 255.
    std::vector<Box> boxes{makeBox(0, colours.size())};
    while (boxes.size() < limit) {
        const auto chosen = std::max_element(
            boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.range < b.range; });
        // If even the widest box has no range, all boxes hold a single colour and none can be
        // split.
        if (chosen->range == 0) {
            break;
        }
        // A copy, because the chosen box is overwritten with its first half and its old end is
        // still needed for the second.
        const Box box = *chosen;
        const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
        const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
        // Only this box's stretch is sorted, so the ranges of the other boxes stay valid. Ties go
        // by the whole colour, which keeps the result the same for the same pixels.
        std::sort(first, last, [&](const ColourCount& a, const ColourCount& b) {
            const int ca = channel(a.rgb, box.widestChannel);
            const int cb = channel(b.rgb, box.widestChannel);
            return ca != cb ? ca < cb : a.rgb < b.rgb;
        });
        std::uint64_t total = 0;
        for (auto it = first; it != last; ++it) {
            total += it->count;
        }
        // A box with range > 0 holds at least two colours, so both halves
        // keep at least one.
        std::uint64_t seen = 0;
        std::size_t split = box.begin + 1;
        // Moves the split on until half the pixels are before it. Counts 5, 1, 1, 1 split after
        // the first colour, as 5 * 2 >= 8; counts 1, 1, 1, 5 split after the third, where the loop
        // stops to leave the second half one colour.
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            seen += colours[i].count;
            split = i + 1;
            if (seen * 2 >= total) {
                break;
            }
        }
        *chosen = makeBox(box.begin, split);
        // Adding a box may move the vector and invalidate chosen, so this comes after the first
        // half is written.
        boxes.push_back(makeBox(split, box.end));
    }

    std::vector<GifColorType> palette;
    // Positions refer to the list as the sorting above has left it, which is also how the caller
    // sees it afterwards.
    boxOf.assign(colours.size(), 0);
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        std::array<std::uint64_t, 3> sum{};
        std::uint64_t weight = 0;
        for (std::size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += static_cast<std::uint64_t>(channel(colours[i].rgb, c)) * colours[i].count;
            }
            weight += colours[i].count;
            boxOf[i] = static_cast<std::uint32_t>(b);
        }
        // The average weighted by pixels and rounded to nearest: one pixel of 10 and two of 20
        // give (50 + 1) / 3 = 17. The weight is never 0, since boxes are not empty and each colour
        // was counted at least once.
        auto mean = [&](int c) { return static_cast<GifByteType>((sum[c] + weight / 2) / weight); };
        palette.push_back({mean(0), mean(1), mean(2)});
    }
    return palette;
}

// Reduces one frame to at most 256 map entries. Up to 255 distinct colours are kept exactly; more
// go through medianCut.
IndexedFrame quantise(const std::vector<std::uint32_t>& pixels) {
    // One of the 256 possible entries is held back for transparency.
    constexpr std::size_t kMaxColours = 255;
    std::vector<std::uint32_t> opaqueRgb;
    opaqueRgb.reserve(pixels.size());
    for (const std::uint32_t pixel : pixels) {
        // A GIF pixel is either shown or not, so partial alpha is cut at the middle: 128 and up
        // counts as opaque.
        if ((pixel >> 24) >= 128) {
            opaqueRgb.push_back(pixel & 0xFFFFFFu);
        }
    }
    // Sorting puts equal colours side by side, so one pass can count them, and leaves distinct in
    // the order the lookup needs.
    std::sort(opaqueRgb.begin(), opaqueRgb.end());
    std::vector<ColourCount> distinct;
    for (const std::uint32_t rgb : opaqueRgb) {
        if (distinct.empty() || distinct.back().rgb != rgb) {
            distinct.push_back({rgb, 0});
        }
        ++distinct.back().count;
    }
    // Fewer opaque pixels than pixels means some are transparent. This has to be worked out before
    // the list is emptied.
    const bool hasTransparent = opaqueRgb.size() < pixels.size();
    opaqueRgb = {};

    IndexedFrame frame;
    // lookup: distinct colours sorted by value, each with its palette index.
    std::vector<std::pair<std::uint32_t, GifPixelType>> lookup;
    lookup.reserve(distinct.size());
    if (distinct.size() <= kMaxColours) {
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            const std::uint32_t rgb = distinct[i].rgb;
            frame.colours.push_back({static_cast<GifByteType>(rgb >> 16),
                                     static_cast<GifByteType>(rgb >> 8),
                                     static_cast<GifByteType>(rgb)});
            lookup.emplace_back(rgb, static_cast<GifPixelType>(i));
        }
    } else {
        std::vector<std::uint32_t> boxOf;
        frame.colours = medianCut(distinct, kMaxColours, boxOf);
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            lookup.emplace_back(distinct[i].rgb, static_cast<GifPixelType>(boxOf[i]));
        }
        // medianCut has reordered distinct, so the pairs no longer come sorted by colour as the
        // binary search requires.
        std::sort(lookup.begin(), lookup.end());
    }

    if (hasTransparent) {
        // The transparent entry takes the first index after the real colours, 255 at most, which
        // still fits a pixel's byte. Its black is never shown.
        frame.transparentIndex = static_cast<int>(frame.colours.size());
        frame.colours.push_back({0, 0, 0});
    }
    // GIF colour maps hold a power of two of entries: 5 colours grow to 8, 1 to 2, and 256 is the
    // most that can be needed. The added black entries are not referred to by a pixel.
    std::size_t mapSize = 2;
    while (mapSize < frame.colours.size()) {
        mapSize *= 2;
    }
    frame.colours.resize(mapSize, GifColorType{0, 0, 0});

    frame.indices.reserve(pixels.size());
    for (const std::uint32_t pixel : pixels) {
        // The threshold must match the one that built the list; otherwise a pixel could be looked
        // up whose colour was never entered.
        if ((pixel >> 24) < 128) {
            frame.indices.push_back(static_cast<GifPixelType>(frame.transparentIndex));
            continue;
        }
        const std::uint32_t rgb = pixel & 0xFFFFFFu;
        const auto found = std::lower_bound(
            lookup.begin(), lookup.end(), rgb,
            [](const std::pair<std::uint32_t, GifPixelType>& entry, std::uint32_t value) {
                return entry.first < value;
            });
        // The search result needs no test, because each opaque colour of the frame is in the
        // lookup.
        frame.indices.push_back(found->second);
    }
    return frame;
}

// giflib's write callback: appends to the vector behind UserData. Returning the full length tells
// giflib that the write succeeded.
int writeToVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Closes the handle when encodeGif leaves with an error; on success encodeGif takes the handle
// back and closes it itself.
struct GifWriteCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

struct ColourMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Reads up to four bytes, lowest first, starting from the highest: 0x36, 0x01 gives 0x0136 = 310.
// The caller must make sure that the bytes are there.
std::uint32_t readLe(std::span<const std::uint8_t> bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    }
    return value;
}

} // namespace

// Uses a larger unit only where it comes out even, so no figure is rounded: 10240 is "10 KiB", but
// 1536 stays "1536 bytes".
std::string byteCount(std::size_t bytes) {
    if (bytes != 0 && bytes % (1024 * 1024) == 0) {
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    }
    if (bytes != 0 && bytes % 1024 == 0) {
        return std::to_string(bytes / 1024) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

Graphic decodeGif(std::span<const std::uint8_t> bytes, const GifLimits& limits,
                  const std::string& source, int id, const std::string& name) {
    const PictureRef ref{"GIF", source, id, name};
    // The decoder leaves the picture's origin blank, so source, id and name are filled in
    // afterwards.
    Graphic graphic = GifDecoder(bytes, limits, ref).decode();
    graphic.source = source;
    graphic.id = id;
    graphic.name = name;
    return graphic;
}

// Gives a single-frame picture that plays once. SDL does the decoding, between a size check on the
// raw header and a copy into the pixel layout of GraphicFrame.
Graphic decodeBmp(std::span<const std::uint8_t> bytes, const std::string& source, int id,
                  const std::string& name) {
    const PictureRef ref{"BMP", source, id, name};
    if (bytes.empty()) {
        ref.invalid("no data");
    }
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        ref.invalid("no BMP signature");
    }
    // The size is checked before SDL sees the file, since SDL allocates the
    // whole surface before it finds out whether the pixel data is there.
    if (bytes.size() < 26) {
        // 26 bytes cover the size fields of both header layouts: 14 of file header plus the
        // 12-byte header, or up to the height at 22 to 25 in the longer ones.
        ref.invalid("truncated data");
    }
    // The header's own length tells the layouts apart. At 12 the sides are unsigned 16-bit
    // numbers; otherwise they are read as signed 32-bit ones.
    const std::uint32_t headerSize = readLe(bytes, 14, 4);
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (headerSize == 12) {
        width = readLe(bytes, 18, 2);
        height = readLe(bytes, 20, 2);
    } else {
        width = static_cast<std::int32_t>(readLe(bytes, 18, 4));
        height = static_cast<std::int32_t>(readLe(bytes, 22, 4));
    }
    // Taken in 64 bits, so even the lowest 32-bit value has a positive counterpart.
    height = std::abs(height); // negative heights store rows top-down
    if (width <= 0 || height <= 0) {
        ref.invalid("the image is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels");
    }
    if (width > kMaxBmpSide || height > kMaxBmpSide) {
        // A height of 2147483648 can occur here and does not fit an int, so the sides are capped
        // for the message.
        ref.tooLarge("", static_cast<int>(std::min<std::int64_t>(width, INT_MAX)),
                     static_cast<int>(std::min<std::int64_t>(height, INT_MAX)), kMaxBmpSide);
    }
    // SDL takes the length as an int, so a larger size must not reach the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        ref.invalid("the file is larger than 2 GiB");
    }

    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        ref.invalid(SDL_GetError());
    }
    // The 1 makes SDL close the stream whether or not loading succeeds, so it must not be closed
    // here.
    const std::unique_ptr<SDL_Surface, SurfaceFree> loaded(SDL_LoadBMP_RW(stream, 1));
    if (!loaded) {
        ref.invalid(SDL_GetError());
    }
    // Whatever depth or palette the file uses, this yields 32-bit pixels with alpha in the top
    // byte, which can be copied without further work.
    const std::unique_ptr<SDL_Surface, SurfaceFree> argb(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) {
        throw Error(ref.label() + " could not be converted to 32-bit colour (" +
                    std::string(SDL_GetError()) + ")");
    }

    Graphic graphic;
    graphic.source = source;
    graphic.id = id;
    graphic.name = name;
    graphic.width = argb->w;
    graphic.height = argb->h;
    graphic.loopCount = 1;
    GraphicFrame frame;
    frame.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    if (SDL_MUSTLOCK(argb.get()) && SDL_LockSurface(argb.get()) != 0) {
        throw Error(ref.label() + " could not be read (" + std::string(SDL_GetError()) + ")");
    }
    const auto* rows = static_cast<const std::uint8_t*>(argb->pixels);
    for (int row = 0; row < argb->h; ++row) {
        // Copied row by row because the surface's pitch may be larger than its width times four;
        // the frame has no such padding.
        std::memcpy(frame.pixels.data() + static_cast<std::size_t>(row) * argb->w,
                    rows + static_cast<std::size_t>(row) * argb->pitch,
                    static_cast<std::size_t>(argb->w) * sizeof(std::uint32_t));
    }
    if (SDL_MUSTLOCK(argb.get())) {
        SDL_UnlockSurface(argb.get());
    }
    graphic.frames.push_back(std::move(frame));
    return graphic;
}

// Checks the whole picture before giflib is opened, then writes the header, the loop count if
// animated, and the frames in order. Frames with more than 255 colours or with partial alpha do
// not come back identical when decoded.
std::vector<std::uint8_t> encodeGif(const Graphic& graphic) {
    const PictureRef ref{"GIF", graphic.source, graphic.id, graphic.name};
    // GIF stores both sides as 16-bit numbers, hence 65535.
    if (graphic.width <= 0 || graphic.height <= 0 || graphic.width > 65535 ||
        graphic.height > 65535) {
        ref.unwritable("it is " + std::to_string(graphic.width) + " x " + std::to_string(graphic.height) +
             " pixels");
    }
    if (graphic.frames.empty()) {
        ref.unwritable("it has no frames");
    }
    if (graphic.loopCount < 0 || graphic.loopCount > 65535) {
        ref.unwritable("loop count " + std::to_string(graphic.loopCount) + " is out of range");
    }
    const std::size_t pixelCount =
        static_cast<std::size_t>(graphic.width) * static_cast<std::size_t>(graphic.height);
    for (std::size_t i = 0; i < graphic.frames.size(); ++i) {
        // The row loop below reads width * height indices from each frame, so a short frame would
        // be read past its end.
        if (graphic.frames[i].pixels.size() != pixelCount) {
            ref.unwritable("frame " + std::to_string(i + 1) + " has " +
                 std::to_string(graphic.frames[i].pixels.size()) + " pixels instead of " +
                 std::to_string(pixelCount));
        }
    }

    // Declared before the handle, so it still exists if the handle is closed on an error and
    // giflib writes to it once more.
    std::vector<std::uint8_t> out;
    int error = E_GIF_SUCCEEDED;
    std::unique_ptr<GifFileType, GifWriteCloser> gif(EGifOpen(&out, writeToVector, &error));
    if (!gif) {
        ref.unwritable(giflibText(error));
    }
    // Turns a giflib failure into an Error; the reason is read from the handle, so this works only
    // while gif still holds it.
    auto check = [&](int result) {
        if (result == GIF_ERROR) {
            ref.unwritable(giflibText(gif->Error));
        }
    };
    // Asks for GIF89a, which extensions need. It must come before the screen descriptor, because
    // the signature is written with that.
    EGifSetGifVersion(gif.get(), true);
    // No shared colour map is written, as each frame brings its own.
    check(EGifPutScreenDesc(gif.get(), graphic.width, graphic.height, 8, 0, nullptr));
    if (graphic.frames.size() > 1) {
        // Sub-block 1 with the count low byte first, as readExtension expects: 300 becomes 0x2C,
        // 0x01. A single frame gets no such block and so decodes with a loop count of 1.
        const std::array<GifByteType, 3> loop{1, static_cast<GifByteType>(graphic.loopCount & 0xFF),
                                              static_cast<GifByteType>(graphic.loopCount >> 8)};
        check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE));
        check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"));
        check(EGifPutExtensionBlock(gif.get(), static_cast<int>(loop.size()), loop.data()));
        check(EGifPutExtensionTrailer(gif.get()));
    }
    for (const GraphicFrame& source : graphic.frames) {
        IndexedFrame frame = quantise(source.pixels);
        // Every frame is a whole canvas; clearing after each keeps transparent
        // pixels from showing the frame before.
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_BACKGROUND;
        control.UserInputFlag = false;
        // Milliseconds become hundredths of a second, rounded to nearest: 44 gives 4 and 45 gives
        // 5. Negative delays count as 0, and the top is what 16 bits hold.
        control.DelayTime = std::clamp((std::max(source.delayMs, 0) + 5) / 10, 0, 65535);
        control.TransparentColor = frame.transparentIndex;
        std::array<GifByteType, 4> extension{};
        const std::size_t length = EGifGCBToExtension(&control, extension.data());
        check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                               extension.data()));
        const std::unique_ptr<ColorMapObject, ColourMapFree> map(
            GifMakeMapObject(static_cast<int>(frame.colours.size()), frame.colours.data()));
        if (!map) {
            ref.unwritable(giflibText(E_GIF_ERR_NOT_ENOUGH_MEM));
        }
        check(EGifPutImageDesc(gif.get(), 0, 0, graphic.width, graphic.height, false, map.get()));
        // giflib takes the picture a line at a time; the rows go from top to bottom, since the
        // descriptor says it is not interlaced.
        for (int row = 0; row < graphic.height; ++row) {
            check(EGifPutLine(gif.get(),
                              frame.indices.data() + static_cast<std::size_t>(row) * graphic.width,
                              graphic.width));
        }
    }
    // Closing writes the end of the file, so out is complete only after this and a failure here
    // still counts. Releasing the handle first keeps the unique_ptr from closing it a second time.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) {
        ref.unwritable(giflibText(error));
    }
    return out;
}

} // namespace tg
