// The generated art: card packs, backings, button bitmaps and logos, as the
// build's art generator wrote them into TG_GENERATED_DIR, and that generator
// (TG_MAKE_ART_PATH) giving the same bytes every run.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "images/graphic.h"
#include "images/image_codecs.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGenerated = TG_GENERATED_DIR;

// Faces per pack, by set number.
const std::map<int, int> kFaceCounts = {
    {1, 26},  {2, 20},  {3, 25},  {4, 18},  {5, 19},  {6, 24},  {7, 22},  {8, 24},  {9, 18},
    {10, 18}, {11, 52}, {12, 18}, {13, 47}, {14, 30}, {15, 19}, {16, 22}, {17, 38}, {18, 26},
};

struct ButtonSize {
    int id;
    int width;
    int height;
};

// Only the plain pictures are listed. The hovered twin has the id one higher, so 101 goes with 102
// and 125 with 126.
const std::vector<ButtonSize> kButtons = {
    {101, 155, 40}, {103, 200, 70}, {105, 200, 40}, {107, 80, 40}, {109, 120, 35}, {111, 120, 35}, {113, 80, 40},
    {115, 70, 25},  {117, 120, 35}, {119, 80, 40},  {121, 70, 25}, {123, 70, 27},  {125, 240, 70},
};

// Mean difference per colour channel (0..255) between two pictures shrunk to
// 15 x 20, so that only differences a child sees at a glance count.
constexpr double kDistinctAtAGlance = 6.0;

// Every face is drawn on a backdrop of one colour: a disc (the emoji sets,
// shapes and colours) or the whole inside of the card (numbers, letters).
struct Backdrop {
    // When false, the backdrop fills the card and centreY is not read.
    bool disc;
    double centreY; // of the disc
};
constexpr double kCentreX = 75.0;
constexpr double kDiscRadius = 68.0;
// The picture keeps within this circle, so a ring of plain disc shows all
// round it: nothing of it is cut off by the disc's edge.
constexpr double kSubjectRadius = 62.0;
// Each set in kFaceCounts needs an entry here, because the tests look it up with at(), which
// throws on a missing key. The discs of sets 4 and 9 sit 14 pixels higher than the others.
const std::map<int, Backdrop> kBackdrops = {
    {1, {true, 100}},  {2, {true, 100}},  {3, {true, 100}},  {4, {true, 86}},   {5, {true, 100}},  {6, {true, 100}},
    {7, {true, 100}},  {8, {true, 100}},  {9, {true, 86}},   {10, {false, 0}},  {11, {false, 0}},  {12, {true, 100}},
    {13, {true, 100}}, {14, {true, 100}}, {15, {true, 100}}, {16, {true, 100}}, {17, {true, 100}}, {18, {true, 100}},
};
// The least difference (of 255) between the mean luminance of a face's
// picture and that of its backdrop, so that no white animal sits on a white disc.
constexpr double kLeastContrast = 60.0;
// A pixel belongs to the picture when a colour channel differs from the backdrop by more than this.
constexpr int kPictureTolerance = 32;
// Mean difference per colour channel (0..255) between two faces of a set, pixel by pixel.
constexpr double kLeastFaceDistance = 8.0;
// Numbers: the dots lie below this line, their centre of mass on this point.
constexpr int kDotsTop = 104;
constexpr double kDotsCentreY = 144.0;
constexpr double kDotsCentreTolerance = 2.0;
// The numeral is at least this tall: over a third of the card.
constexpr int kLeastNumeralHeight = 70;

// A file that cannot be opened gives an empty vector and no error, so a caller that indexes the
// bytes has to check the size first, as the button test does.
std::vector<std::uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry of a zip archive, by name.
std::map<std::string, std::vector<std::uint8_t>> readArchive(const fs::path& file) {
    std::map<std::string, std::vector<std::uint8_t>> entries;
    int code = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive and refuse to open it
    // when they fail, so a damaged pack shows up here as a null archive.
    zip_t* archive = zip_open(file.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        ADD_FAILURE() << file << " could not be opened (libzip error " << code << ")";
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0) {
            ADD_FAILURE() << file << ": entry " << i << " cannot be read";
            continue;
        }
        std::vector<std::uint8_t> bytes(stat.size);
        zip_file_t* entry = zip_fopen_index(archive, index, 0);
        if (entry == nullptr) {
            ADD_FAILURE() << file << ": " << stat.name << " cannot be opened";
            continue;
        }
        // A short read is recorded as a failure, but the entry is still added at its full declared
        // size, with zeros where nothing was read.
        EXPECT_EQ(zip_fread(entry, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()))
            << file << ": " << stat.name;
        zip_fclose(entry);
        entries.emplace(stat.name, std::move(bytes));
    }
    // Nothing was changed, so the archive is released without writing; this also frees stat.name,
    // which is why emplace has to make its own string of it.
    zip_discard(archive);
    return entries;
}

std::vector<std::string> gifNames(int first, int count) {
    std::vector<std::string> names;
    for (int id = first; id < first + count; ++id) {
        names.push_back("GIF/" + std::to_string(id) + ".gif");
    }
    // Sorted as text, because namesOf lists the keys of a std::map in that order and the two lists
    // are compared element by element.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> namesOf(const std::map<std::string, std::vector<std::uint8_t>>& entries) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) {
        names.push_back(name);
    }
    return names;
}

// The picture shrunk to a tenth of its size in each direction, laid over white.
std::vector<double> glance(const tg::Graphic& picture) {
    // A 150 x 200 picture becomes 15 x 20 cells of three channels, 900 numbers in all. Columns or
    // rows left over after the division by ten are ignored.
    const int width = picture.width / 10;
    const int height = picture.height / 10;
    std::vector<double> small(static_cast<std::size_t>(width * height * 3), 0.0);
    const std::vector<std::uint32_t>& pixels = picture.frames.at(0).pixels;
    for (int y = 0; y < height * 10; ++y) {
        for (int x = 0; x < width * 10; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * picture.width + x)];
            const double alpha = double(pixel >> 24) / 255.0;
            const std::size_t cell = static_cast<std::size_t>(((y / 10) * width + x / 10) * 3);
            for (int channel = 0; channel < 3; ++channel) {
                const double value = double((pixel >> (16 - 8 * channel)) & 0xFF);
                // Each cell gathers 10 x 10 pixels, so dividing every share by 100 leaves their
                // mean. A fully transparent pixel adds 2.55 whatever its colour, so a cell of
                // nothing else ends at 255, which is white.
                small[cell + static_cast<std::size_t>(channel)] += (value * alpha + 255.0 * (1.0 - alpha)) / 100.0;
            }
        }
    }
    return small;
}

// Both lists must have the same length, as the loop runs over that of a. For (0, 0, 0) and (30, 0,
// 0) the result is 10: a strong change in one channel is thinned out by the others.
double difference(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(a[i] - b[i]);
    }
    return sum / double(a.size());
}

// Every pair of pictures must differ at a glance.
void expectDistinct(const std::vector<tg::Graphic>& pictures, const std::string& where) {
    // Each picture is shrunk once and then compared with those after it, so no pair is tested
    // twice: 50 pictures make 1225 comparisons.
    std::vector<std::vector<double>> glances;
    for (const tg::Graphic& picture : pictures) {
        glances.push_back(glance(picture));
    }
    for (std::size_t i = 0; i < glances.size(); ++i) {
        for (std::size_t j = i + 1; j < glances.size(); ++j) {
            EXPECT_GT(difference(glances[i], glances[j]), kDistinctAtAGlance)
                << where << ": pictures " << pictures[i].id << " and " << pictures[j].id << " look alike";
        }
    }
}

// Pixels are stored row by row. An index past the end of the frame throws and so fails the test,
// but an x beyond the width would quietly read from the next row.
std::uint32_t pixelAt(const tg::Graphic& picture, int x, int y) {
    return picture.frames.at(0).pixels.at(static_cast<std::size_t>(y * picture.width + x));
}

// Channel 0 lies in bits 16 to 23, channel 1 in bits 8 to 15 and channel 2 in bits 0 to 7; the
// alpha above them is not reached. The pixel 0xFFFF8040 gives 255, 128 and 64.
int channelOf(std::uint32_t pixel, int channel) {
    return static_cast<int>((pixel >> (16 - 8 * channel)) & 0xFF);
}

// Takes the largest difference, not the mean, so a change in a single channel counts in full:
// 0x102030 against 0x102080 gives 80. Alpha plays no part.
int channelDifference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int channel = 0; channel < 3; ++channel) {
        largest = std::max(largest, std::abs(channelOf(a, channel) - channelOf(b, channel)));
    }
    return largest;
}

// The weights add up to 1, so the result stays within 0..255, with 0 for black and 255 for white.
double luminance(std::uint32_t pixel) {
    return 0.2126 * channelOf(pixel, 0) + 0.7152 * channelOf(pixel, 1) + 0.0722 * channelOf(pixel, 2);
}

struct Point {
    int x;
    int y;
};

// Where a face's backdrop is sure to show: a ring inside the disc's edge and
// outside the picture's circle, or strips along the card's left and right insides.
std::vector<Point> backdropSamples(const Backdrop& backdrop) {
    std::vector<Point> samples;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 150; ++x) {
            if (backdrop.disc) {
                // Distances are measured from the middle of a pixel, hence the 0.5. It matches
                // kCentreX, which at 75.0 is the middle of a card 150 pixels wide.
                const double distance = std::hypot(x + 0.5 - kCentreX, y + 0.5 - backdrop.centreY);
                // The ring runs from 63.5 to 66.5 pixels from the centre. The margin of 1.5 on
                // either side keeps pixels on the edge of the disc or of the picture's circle out
                // of the samples.
                if (distance >= kSubjectRadius + 1.5 && distance <= kDiscRadius - 1.5) {
                    samples.push_back({x, y});
                }
            } else if ((x >= 6 && x < 9) || (x >= 141 && x < 144)) {
                // The strips are columns 6 to 8 and their mirror images 141 to 143. With rows 30
                // to 169 that makes 840 samples, clear of the card's corners.
                if (y >= 30 && y < 170) {
                    samples.push_back({x, y});
                }
            }
        }
    }
    return samples;
}

// Must not overlap backdropSamples. For a disc the area stops short of 63.5, just where the
// sampled ring begins; otherwise it starts 12 pixels in from each edge, inside the sampled strips.
bool inPictureArea(const Backdrop& backdrop, int x, int y) {
    if (backdrop.disc) {
        return std::hypot(x + 0.5 - kCentreX, y + 0.5 - backdrop.centreY) < kSubjectRadius + 1.5;
    }
    return x >= 12 && x < 138 && y >= 12 && y < 188;
}

// The colour of a face's backdrop: every sample must show it.
std::uint32_t backdropColour(const tg::Graphic& face, const Backdrop& backdrop, const std::string& where) {
    const std::vector<Point> samples = backdropSamples(backdrop);
    // The first sample serves as the reference. If the picture happened to cover that very point,
    // the samples of true backdrop would differ from it and be counted as strays, so the check
    // fails either way.
    const std::uint32_t colour = pixelAt(face, samples.front().x, samples.front().y);
    int strays = 0;
    for (const Point& sample : samples) {
        // A difference of up to 8 in a channel still passes as the same colour. The sample points
        // are laid out for a 150 x 200 card, so a face with too few pixels makes pixelAt throw.
        strays += channelDifference(pixelAt(face, sample.x, sample.y), colour) > 8 ? 1 : 0;
    }
    EXPECT_EQ(strays, 0) << where << ": the backdrop is not plain all round the picture (the picture reaches it)";
    return colour;
}

// The picture's pixels: those of its area that differ from the backdrop.
std::vector<Point> picturePixels(const tg::Graphic& face, const Backdrop& backdrop, std::uint32_t behind) {
    std::vector<Point> pixels;
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            // Parts drawn in nearly the backdrop's colour are left out, as are holes through which
            // it shows, so the result holds only what can be told from the backdrop. A channel
            // difference of 32 is still backdrop, 33 is picture.
            if (inPictureArea(backdrop, x, y) && channelDifference(pixelAt(face, x, y), behind) > kPictureTolerance) {
                pixels.push_back({x, y});
            }
        }
    }
    return pixels;
}

// A position in pixels where the middle of pixel 0 is 0.5, unlike the whole-numbered Point, so
// that it can be compared directly with kCentreX and kDotsCentreY.
struct Centre {
    double x;
    double y;
};

// The centre of each separate blob among the pixels (8-connected).
std::vector<Centre> blobCentres(const std::vector<Point>& pixels, int width, int height) {
    // 0 means not part of the picture, 1 a pixel not yet reached, 2 a pixel already given to a
    // blob. Each pixel goes from 1 to 2 once, so it counts in exactly one blob.
    std::vector<int> mark(static_cast<std::size_t>(width * height), 0);
    for (const Point& p : pixels) {
        mark[static_cast<std::size_t>(p.y * width + p.x)] = 1;
    }
    std::vector<Centre> centres;
    for (const Point& start : pixels) {
        if (mark[static_cast<std::size_t>(start.y * width + start.x)] != 1) {
            continue;
        }
        double sumX = 0.0;
        double sumY = 0.0;
        int count = 0;
        // Fills the blob outwards from its first pixel with a stack of its own instead of
        // recursion. Pixels (10, 10) and (11, 11) touch at a corner, so they form one blob, with
        // its centre at (11, 11).
        std::vector<Point> stack = {start};
        mark[static_cast<std::size_t>(start.y * width + start.x)] = 2;
        while (!stack.empty()) {
            const Point p = stack.back();
            stack.pop_back();
            sumX += p.x + 0.5;
            sumY += p.y + 0.5;
            ++count;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p.x + dx;
                    const int y = p.y + dy;
                    if (x >= 0 && y >= 0 && x < width && y < height &&
                        mark[static_cast<std::size_t>(y * width + x)] == 1) {
                        // Marked when pushed, not when popped. Otherwise several neighbours could
                        // push the same pixel before its turn came, and it would weigh more than
                        // once in the centre.
                        mark[static_cast<std::size_t>(y * width + x)] = 2;
                        stack.push_back({x, y});
                    }
                }
            }
        }
        centres.push_back({sumX / count, sumY / count});
    }
    return centres;
}

// The dots grouped into rows (centres within a few pixels of height), top first.
std::vector<std::vector<Centre>> rowsOf(std::vector<Centre> dots) {
    // The grouping below relies on this order. The list is taken by value, so the caller's own
    // stays as it was. Within a row the dots are not ordered from left to right.
    std::sort(dots.begin(), dots.end(), [](const Centre& a, const Centre& b) { return a.y < b.y; });
    std::vector<std::vector<Centre>> rows;
    for (const Centre& dot : dots) {
        // Compared with the first dot of the row, not the latest, so a row cannot creep downwards
        // dot by dot. Heights 120, 122 and 124 give two rows: 122 joins 120, but 124 is 4 below
        // it.
        if (rows.empty() || dot.y - rows.back().front().y > 3.0) {
            rows.emplace_back();
        }
        rows.back().push_back(dot);
    }
    return rows;
}

std::vector<tg::Graphic> decodePack(const fs::path& file, int count) {
    const auto entries = readArchive(file);
    std::vector<tg::Graphic> pictures;
    // Ids run from 101, so a pack of 26 ends at 126. A missing picture is reported and skipped,
    // which leaves the result shorter than count, and a position then no longer tells the id; use
    // the picture's own id, or check the size first.
    for (int id = 101; id < 101 + count; ++id) {
        const auto found = entries.find("GIF/" + std::to_string(id) + ".gif");
        if (found == entries.end()) {
            ADD_FAILURE() << file << " lacks picture " << id;
            continue;
        }
        pictures.push_back(tg::decodeGif(found->second, tg::kCardPictureLimits, file.filename().string(), id));
    }
    return pictures;
}

// A folder for one test, gone when the test ends however it ends.
struct ScratchFolder {
    // The process id keeps test processes running at the same time apart. Two of these alive in
    // one process would share the same path.
    fs::path path = fs::temp_directory_path() / ("tilegrove-art-test-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind. The folder itself is
    // not created here.
    ScratchFolder() { fs::remove_all(path); }
    ~ScratchFolder() { fs::remove_all(path); }
};

// All regular files below a folder, by their path relative to it.
std::map<std::string, std::vector<std::uint8_t>> filesBelow(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.emplace(fs::relative(entry.path(), folder).string(), readFile(entry.path()));
        }
    }
    return files;
}

} // namespace

TEST(GeneratedPacks, EachSetHoldsExactlyItsFaces) {
    for (const auto& [set, count] : kFaceCounts) {
        const fs::path pack = kGenerated / "Bin" / ("Set" + std::to_string(set) + ".zip");
        ASSERT_TRUE(fs::exists(pack)) << pack;
        // Comparing whole lists of names catches a missing, an extra and a misnamed entry alike.
        // Set 1 must hold GIF/101.gif to GIF/126.gif and nothing else.
        EXPECT_EQ(namesOf(readArchive(pack)), gifNames(101, count)) << pack;
    }
}

TEST(GeneratedPacks, EveryFaceIsA150By200Gif) {
    for (const auto& [set, count] : kFaceCounts) {
        const fs::path pack = kGenerated / "Bin" / ("Set" + std::to_string(set) + ".zip");
        for (const tg::Graphic& face : decodePack(pack, count)) {
            EXPECT_EQ(face.width, 150) << pack << " picture " << face.id;
            EXPECT_EQ(face.height, 200) << pack << " picture " << face.id;
            EXPECT_EQ(face.width * 4, face.height * 3) << pack << " picture " << face.id;
            EXPECT_EQ(face.frames.size(), 1u) << pack << " picture " << face.id;
        }
    }
}

TEST(GeneratedPacks, FacesOfASetDifferAtAGlance) {
    for (const auto& [set, count] : kFaceCounts) {
        const fs::path pack = kGenerated / "Bin" / ("Set" + std::to_string(set) + ".zip");
        expectDistinct(decodePack(pack, count), pack.filename().string());
    }
}

TEST(GeneratedPacks, EveryPictureStandsOutFromItsBackdropAndLiesWithinIt) {
    for (const auto& [set, count] : kFaceCounts) {
        const fs::path pack = kGenerated / "Bin" / ("Set" + std::to_string(set) + ".zip");
        const Backdrop& backdrop = kBackdrops.at(set);
        for (const tg::Graphic& face : decodePack(pack, count)) {
            const std::string where = pack.filename().string() + " picture " + std::to_string(face.id);
            // The backdrop's colour has to be found first, since picturePixels tells the picture
            // apart by its difference from it.
            const std::uint32_t behind = backdropColour(face, backdrop, where);
            const std::vector<Point> pixels = picturePixels(face, backdrop, behind);
            // Also guards the division below against an empty list. A disc's picture area has
            // about 12,700 pixels, so 1000 is roughly 8 per cent of it.
            ASSERT_GT(pixels.size(), 1000u) << where << " shows hardly anything";
            double sum = 0.0;
            for (const Point& p : pixels) {
                sum += luminance(pixelAt(face, p.x, p.y));
            }
            // The picture may be darker or lighter than its backdrop. On a white disc, of
            // luminance 255, its mean must be 195 or less.
            EXPECT_GE(std::abs(sum / double(pixels.size()) - luminance(behind)), kLeastContrast) << where;
        }
    }
}

// Unlike the glance test, this one does not average neighbouring pixels first, so fine detail
// counts too.
TEST(GeneratedPacks, NoTwoFacesOfASetAreCloseEvenInDetail) {
    for (const auto& [set, count] : kFaceCounts) {
        const fs::path pack = kGenerated / "Bin" / ("Set" + std::to_string(set) + ".zip");
        const std::vector<tg::Graphic> faces = decodePack(pack, count);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            for (std::size_t j = i + 1; j < faces.size(); ++j) {
                double sum = 0.0;
                const auto& a = faces[i].frames.at(0).pixels;
                const auto& b = faces[j].frames.at(0).pixels;
                // Both faces must have the same size, as the index runs over the pixels of a. A
                // 150 x 200 face has 90,000 channel values, so the differences must add up to at
                // least 720,000.
                for (std::size_t k = 0; k < a.size(); ++k) {
                    for (int channel = 0; channel < 3; ++channel) {
                        sum += std::abs(channelOf(a[k], channel) - channelOf(b[k], channel));
                    }
                }
                EXPECT_GE(sum / double(a.size() * 3), kLeastFaceDistance)
                    << pack.filename().string() << ": pictures " << faces[i].id << " and " << faces[j].id;
            }
        }
    }
}

TEST(GeneratedPacks, NumbersShowTheirCountAsCentredDotsUnderALargeNumeral) {
    const Backdrop& backdrop = kBackdrops.at(10);
    const std::vector<tg::Graphic> faces = decodePack(kGenerated / "Bin" / "Set10.zip", 18);
    // The loop finds number n at index n - 1, picture 100 + n, which holds only if decodePack
    // skipped none.
    ASSERT_EQ(faces.size(), 18u);
    for (int number = 1; number <= 18; ++number) {
        const tg::Graphic& face = faces[static_cast<std::size_t>(number - 1)];
        const std::string where = "Set10.zip picture " + std::to_string(face.id);
        std::vector<Point> dots;
        // These start values lie outside the card the wrong way round, so a face without any
        // numeral gets a height of -200 and fails the check below.
        int numeralTop = face.height;
        int numeralBottom = -1;
        for (const Point& p : picturePixels(face, backdrop, backdropColour(face, backdrop, where))) {
            // The face is split by height alone: whatever lies in row 104 or lower counts as dots,
            // even the foot of a numeral that reaches too far down.
            if (p.y >= kDotsTop) {
                dots.push_back(p);
            } else {
                numeralTop = std::min(numeralTop, p.y);
                numeralBottom = std::max(numeralBottom, p.y);
            }
        }
        EXPECT_GE(numeralBottom - numeralTop + 1, kLeastNumeralHeight) << where;
        ASSERT_FALSE(dots.empty()) << where;
        double x = 0.0;
        double y = 0.0;
        for (const Point& p : dots) {
            x += p.x + 0.5;
            y += p.y + 0.5;
        }
        // The mean is taken over the pixels of all dots together, so it tests the group as a
        // whole. The position of each row is checked further down.
        EXPECT_NEAR(x / double(dots.size()), kCentreX, kDotsCentreTolerance) << where;
        EXPECT_NEAR(y / double(dots.size()), kDotsCentreY, kDotsCentreTolerance) << where;

        const std::vector<Centre> centres = blobCentres(dots, face.width, face.height);
        // The layout checks below take the number of dots for granted, so a wrong count is
        // reported once and the rest is skipped for this face.
        if (static_cast<int>(centres.size()) != number) {
            ADD_FAILURE() << where << " shows " << centres.size() << " dots";
            continue;
        }
        const std::vector<std::vector<Centre>> rows = rowsOf(centres);
        if (number <= 6) {
            // A dice pattern fills a square: as wide as it is tall.
            double left = centres.front().x;
            double right = left;
            double top = centres.front().y;
            double bottom = top;
            for (const Centre& dot : centres) {
                left = std::min(left, dot.x);
                right = std::max(right, dot.x);
                top = std::min(top, dot.y);
                bottom = std::max(bottom, dot.y);
            }
            // Measured between the centres of the outermost dots. A single dot gives 0 and 0 and
            // passes; two dots side by side would have width but no height and fail.
            EXPECT_NEAR(right - left, bottom - top, 2.0) << where << " is not a dice pattern";
            EXPECT_LE(rows.size(), 3u) << where << " is not a dice pattern";
        } else {
            // Rows of five, the last holding the rest, each centred.
            EXPECT_EQ(static_cast<int>(rows.size()), (number + 4) / 5) << where << " is not in rows of five";
            for (std::size_t row = 0; row < rows.size(); ++row) {
                // Rows before the last must be full. For 13 the last row has index 2 and must hold
                // 13 - 10 = 3 dots; for 15 it is 15 - 10 = 5.
                const int expected = row + 1 < rows.size() ? 5 : number - 5 * static_cast<int>(row);
                EXPECT_EQ(static_cast<int>(rows[row].size()), expected) << where << " row " << row + 1;
                double rowX = 0.0;
                for (const Centre& dot : rows[row]) {
                    rowX += dot.x;
                }
                EXPECT_NEAR(rowX / double(rows[row].size()), kCentreX, kDotsCentreTolerance) << where << " row " << row + 1;
            }
        }
    }
}

TEST(GeneratedBackings, FiftyDistinctPatterns) {
    const fs::path pack = kGenerated / "Bin" / "BG.zip";
    ASSERT_TRUE(fs::exists(pack)) << pack;
    EXPECT_EQ(namesOf(readArchive(pack)), gifNames(101, 50));
    const std::vector<tg::Graphic> backings = decodePack(pack, 50);
    for (const tg::Graphic& backing : backings) {
        EXPECT_EQ(backing.width, 150) << "backing " << backing.id;
        EXPECT_EQ(backing.height, 200) << "backing " << backing.id;
    }
    expectDistinct(backings, "BG.zip");
}

TEST(GeneratedProgramPictures, ButtonsHaveTheirSizesAndHoverTwins) {
    for (const ButtonSize& button : kButtons) {
        std::array<tg::Graphic, 2> twins;
        for (int hovered = 0; hovered < 2; ++hovered) {
            const int id = button.id + hovered;
            const fs::path file = kGenerated / "resources" / "bitmaps" / (std::to_string(id) + ".bmp");
            const std::vector<std::uint8_t> bytes = readFile(file);
            // The header bytes at 28 and 29 are read next, so a missing or cut-off file has to end
            // the test here.
            ASSERT_GT(bytes.size(), 30u) << file;
            // A BMP header keeps the bits per pixel at offset 28 as a 16-bit number, low byte
            // first, so 24 is stored as 24, 0. It is read from the raw bytes because the decoded
            // picture no longer tells.
            EXPECT_EQ(bytes[28] | (bytes[29] << 8), 24) << file << " is not a 24-bit bitmap";
            twins[static_cast<std::size_t>(hovered)] = tg::decodeBmp(bytes, "program", id);
            EXPECT_EQ(twins[static_cast<std::size_t>(hovered)].width, button.width) << file;
            EXPECT_EQ(twins[static_cast<std::size_t>(hovered)].height, button.height) << file;
        }
        // One differing pixel is enough here; how visible the hover effect is does not get
        // measured.
        EXPECT_NE(twins[0].frames.at(0).pixels, twins[1].frames.at(0).pixels)
            << "bitmap " << button.id + 1 << " shows nothing different from " << button.id;
    }
}

TEST(GeneratedProgramPictures, SixDifferentLogos) {
    std::vector<std::vector<std::uint32_t>> seen;
    for (int id = 201; id <= 206; ++id) {
        const fs::path file = kGenerated / "resources" / "gifs" / (std::to_string(id) + ".gif");
        const tg::Graphic logo = tg::decodeGif(readFile(file), tg::kProgramPictureLimits, "program", id);
        EXPECT_EQ(logo.width, 120) << file;
        EXPECT_EQ(logo.height, 47) << file;
        ASSERT_EQ(logo.frames.size(), 1u) << file;
        // Each logo is held against those before it, pixel for pixel, so only an exact repeat
        // fails. The single-frame check above must come first, as frames[0] needs a frame.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), logo.frames[0].pixels), 0) << file << " repeats a logo";
        seen.push_back(logo.frames[0].pixels);
    }
}

TEST(GeneratedProgramPictures, LicencesAndStampAreWritten) {
    // file_size throws when the file is missing, which fails the test just as an empty file does.
    EXPECT_GT(fs::file_size(kGenerated / "Licenses" / "NotoColorEmoji.txt"), 0u);
    EXPECT_TRUE(fs::exists(kGenerated / "art.stamp"));
}

TEST(ArtGenerator, GivesTheSameBytesEveryRun) {
#ifndef TG_MAKE_ART_PATH
    GTEST_SKIP() << "the art generator is a build tool of the Linux build; a cross-build takes the packs it drew";
#else
    // Declared ahead of the assertions, so its destructor removes both outputs even when one of
    // them returns early.
    const ScratchFolder scratch;
    const std::array<fs::path, 2> outputs = {scratch.path / "first", scratch.path / "second"};
    // Starts at a value other than 0, so a run that never stored its result cannot pass for a
    // success.
    std::array<int, 2> status = {-1, -1};
    {
        // The inner block matters: each jthread joins when the vector is destroyed at its end, so
        // both runs are over before status and the files are read.
        std::vector<std::jthread> runs;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            runs.emplace_back([&, i] {
                const std::string command = "'" + std::string(TG_MAKE_ART_PATH) + "' '" + outputs[i].string() + "'";
                // Each thread writes only its own element, so no lock is needed. The index is
                // captured by value because the loop goes on changing it.
                status[i] = std::system(command.c_str());
            });
        }
    }
    ASSERT_EQ(status[0], 0);
    ASSERT_EQ(status[1], 0);
    const auto first = filesBelow(outputs[0]);
    const auto second = filesBelow(outputs[1]);
    EXPECT_EQ(namesOf(first), namesOf(second));
    // Two runs that wrote nothing would match perfectly, so a least number of files is asked for
    // as well.
    EXPECT_GT(first.size(), 50u);
    for (const auto& [name, bytes] : first) {
        const auto other = second.find(name);
        ASSERT_NE(other, second.end()) << name;
        // Compared inside EXPECT_TRUE, so a failure names the file without printing the contents
        // of both.
        EXPECT_TRUE(bytes == other->second) << name << " differs between two runs";
    }
#endif
}
