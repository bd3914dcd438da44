// My pictures: a family's photos as the card set after set 18. Pictures are
// made here, as JPEG and PNG files of odd sizes and orientations, in a
// temporary folder the program is given as its photo folder.
#include "app/main_window.h"
#include "images/photo_folder.h"
#include "platform/linux/user_folders.h"
#include "tests/board_play.h"
#include "tests/harness.h"
#include "tests/portable.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace tg::test {
namespace {

using Paint = std::function<std::uint32_t(int x, int y)>; // 0xRRGGBB

// Where two of these colours differ in a channel they differ by 255, far beyond the tolerance in
// near, so none can be mistaken for another.
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t green = 0x00FF00;
constexpr std::uint32_t blue = 0x0000FF;
constexpr std::uint32_t yellow = 0xFFFF00;

Paint uniform(std::uint32_t colour)
{
    return [colour](int, int) { return colour; };
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture file of the given size, painted pixel by pixel; a JPEG may carry
// an Exif orientation, written as an APP1 segment right after its start.
void writePicture(const std::filesystem::path& file, int width, int height, const Paint& paint, int orientation = 0)
{
    // The ASSERTs leave just this helper, not the test that calls it. RGB24 keeps red, green and
    // blue in this order in memory whatever the platform's byte order, which the three writes
    // below count on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    for (int y = 0; y < height; ++y) {
        // Rows start pitch bytes apart, which may be more than 3 * width because of padding.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t colour = paint(x, y);
            row[3 * x] = static_cast<std::uint8_t>(colour >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(colour);
        }
    }
    // The name picks the format: .jpg is saved as JPEG, anything else as PNG. An orientation makes
    // sense with .jpg alone, as the insertion below presumes a JPEG's start.
    const bool jpeg = file.extension() == ".jpg";
    const int saved = jpeg ? IMG_SaveJPG(surface, file.string().c_str(), 95) : IMG_SavePNG(surface, file.string().c_str());
    // Freed before the check, because a failed ASSERT returns at once.
    SDL_FreeSurface(surface);
    ASSERT_EQ(saved, 0) << IMG_GetError();
    if (orientation == 0)
        return;
    std::vector<std::uint8_t> bytes = readBytes(file);
    const std::uint8_t app1[] = {0xFF, 0xE1, 0x00, 34,  'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0x00, 0x2A, 0, 0, 0, 8,
                                 0,    1,    0x01, 0x12, 0,   3,   0,   0,   0, 1, 0,   static_cast<std::uint8_t>(orientation),
                                 0,    0,    0,    0,    0,   0};
    // Offset 2 is just past the two-byte marker that opens a JPEG; that marker must stay first for
    // the file to be known as one.
    bytes.insert(bytes.begin() + 2, std::begin(app1), std::end(app1));
    writeBytes(file, bytes);
}

// The colour of a card pixel, as 0xRRGGBB.
std::uint32_t pixelAt(const Graphic& card, int x, int y)
{
    // Pixels lie row by row in the first frame. The mask drops the top byte, so the result
    // compares directly with 0xRRGGBB, and at() throws past the last pixel instead of reading
    // beyond it.
    return card.frames.at(0).pixels.at(static_cast<std::size_t>(y * card.width + x)) & 0xFFFFFF;
}

// Each channel within the tolerance a JPEG's compression needs.
bool near(std::uint32_t actual, std::uint32_t expected)
{
    // The channels are cast to int before subtracting, since an unsigned difference would wrap
    // below zero. Against red, 0xE01010 passes with differences of 31, 16 and 16; 0xD00000 fails
    // with 47.
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>(actual >> shift & 0xFF) - static_cast<int>(expected >> shift & 0xFF)) > 40)
            return false;
    return true;
}

std::string hex(std::uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

// Owns a temporary folder for one test and deletes it at the end. The tests declare it ahead of
// their Harness, so the Harness is destroyed first and does not lose its photo folder while it
// lives.
class Folder {
public:
    Folder()
    {
        path_ = makeTemporaryFolder("tilegrove-photos-");
    }
    ~Folder()
    {
        // With an error code a failed deletion is reported there instead of thrown; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Photos named photo00.png, photo01.png...: photo i is one colour of its own.
std::uint32_t colourOf(int i)
{
    // 37 is odd, so red alone already differs for each i below 256. Photo 0 is 0x0000FF; photo 1
    // has 37, 91 and 242, or 0x255BF2.
    return static_cast<std::uint32_t>((i * 37 % 256) << 16 | (i * 91 % 256) << 8 | (255 - i * 13 % 256));
}

std::string photoName(int i)
{
    // The zero keeps name order equal to number order up to 99; without it photo10 would sort
    // before photo2.
    return (i < 10 ? "photo0" : "photo") + std::to_string(i) + ".png";
}

void writePhotos(const std::filesystem::path& folder, int count, int first = 0)
{
    // PNG keeps the colours exact, so they can be compared without a tolerance. The sizes differ
    // from photo to photo: 30 x 40 for photo 0, 40 x 60 for photo 10.
    for (int i = first; i < first + count; ++i)
        writePicture(folder / photoName(i), 30 + i, 40 + 2 * i, uniform(colourOf(i)));
}

// A truncated JPEG and a text file named .jpg: passed over, whatever their names.
void writeBrokenFiles(const std::filesystem::path& folder)
{
    writePicture(folder / "broken.jpg", 300, 400, uniform(red));
    std::vector<std::uint8_t> bytes = readBytes(folder / "broken.jpg");
    // Two thirds keep the start, so the file still passes for a JPEG and its damage shows while it
    // is read.
    bytes.resize(bytes.size() * 2 / 3);
    writeBytes(folder / "broken.jpg", bytes);
    std::ofstream(folder / "notes.jpg") << "Grandma's birthday: 3 May\n";
}

// --- The pictures themselves --------------------------------------------------

TEST(MyPicturesFiles, AnExifOrientationTurnsThePictureUpright)
{
    // Stored quadrants: red top left, green top right, blue bottom left, yellow
    // bottom right. Each orientation says where the stored picture's rows and
    // columns go; expected: the upright card's corners.
    struct Case {
        int orientation;
        std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {1, red, green, blue, yellow},  // as stored
        {2, green, red, yellow, blue},  // mirrored left to right
        {3, yellow, blue, green, red},  // turned half round
        {4, blue, yellow, red, green},  // mirrored top to bottom
        {5, red, blue, green, yellow},  // mirrored along the main diagonal
        {6, blue, red, yellow, green},  // to be turned a quarter clockwise
        {7, yellow, green, blue, red},  // mirrored along the other diagonal
        {8, green, yellow, red, blue},  // to be turned a quarter anticlockwise
    };
    Folder folder;
    const Paint quadrants = [](int x, int y) {
        if (y < 60)
            return x < 80 ? red : green;
        return x < 80 ? blue : yellow;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        const auto file = folder.path() / ("turned" + std::to_string(c.orientation) + ".jpg");
        // 160 x 120 is 4 : 3. Upright, orientations 5 to 8 give 120 x 160, which fits the card
        // whole; for the others a 90 x 120 window from column 35 remains, and it still reaches
        // into all four quadrants.
        writePicture(file, 160, 120, quadrants, c.orientation);
        const std::vector<std::uint8_t> bytes = readBytes(file);
        // The orientation is checked on its own first, so that a failure tells reading it wrongly
        // from turning the picture wrongly.
        EXPECT_EQ(jpegOrientation(bytes), c.orientation);
        const Graphic card = preparePhoto(bytes, file.filename().string(), kPhotoLimits);
        ASSERT_EQ(card.width, photoCardWidth);
        ASSERT_EQ(card.height, photoCardHeight);
        const std::pair<std::pair<int, int>, std::uint32_t> corners[] = {
            {{4, 4}, c.topLeft}, {{145, 4}, c.topRight}, {{4, 195}, c.bottomLeft}, {{145, 195}, c.bottomRight}};
        for (const auto& [at, expected] : corners)
            EXPECT_TRUE(near(pixelAt(card, at.first, at.second), expected))
                << "at " << at.first << "," << at.second << ": " << hex(pixelAt(card, at.first, at.second)) << " instead of " << hex(expected);
    }
}

TEST(MyPicturesFiles, APictureIsCroppedToThreeByFourAroundItsCentreAndScaledToTheCard)
{
    // A 3 : 4 window around the centre: of a 400 x 100 picture columns 162 to
    // 237, of a 100 x 400 one rows 133 to 266. Only that window is painted red
    // then blue across its middle; green outside shows a wrong crop.
    struct Case {
        const char* name;
        int width, height;
        Paint paint;
        std::pair<int, int> redAt, blueAt; // card pixels
    };
    // The JPEG's window is 187.5 columns wide, from 406.25 to 593.75; its points lie further in
    // than those of wide.png, since compression lets colours bleed across an edge. The 3 x 4
    // picture is the case of enlarging: nothing is cropped and each column covers a third of the
    // card, with x = 10 in the first and 140 in the last.
    const Case cases[] = {
        {"wide.png", 400, 100, [](int x, int) { return x < 162 || x >= 238 ? green : x < 200 ? red : blue; }, {3, 100}, {146, 100}},
        {"tall.png", 100, 400, [](int, int y) { return y < 133 || y >= 267 ? green : y < 200 ? red : blue; }, {75, 3}, {75, 196}},
        {"tiny.png", 3, 4, [](int x, int) { return x == 0 ? red : x == 2 ? blue : green; }, {10, 100}, {140, 100}},
        {"wide.jpg", 1000, 250, [](int x, int) { return x < 406 || x >= 594 ? green : x < 500 ? red : blue; }, {6, 100}, {143, 100}},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePicture(folder.path() / c.name, c.width, c.height, c.paint);
        const Graphic card = preparePhoto(readBytes(folder.path() / c.name), c.name, kPhotoLimits);
        EXPECT_EQ(card.source, c.name);
        EXPECT_TRUE(near(pixelAt(card, c.redAt.first, c.redAt.second), red)) << hex(pixelAt(card, c.redAt.first, c.redAt.second));
        EXPECT_TRUE(near(pixelAt(card, c.blueAt.first, c.blueAt.second), blue)) << hex(pixelAt(card, c.blueAt.first, c.blueAt.second));
    }
}

TEST(MyPicturesFiles, DamagedHugeAndFalsePicturesFailNamingTheFile)
{
    Folder folder;
    writeBrokenFiles(folder.path());
    // A PNG whose header claims 30000 x 30000 pixels, and one of 9000 x 9000:
    // both are refused from the header, the first for its side, the second for its pixels.
    writePicture(folder.path() / "small.png", 8, 8, uniform(red));
    std::vector<std::uint8_t> png = readBytes(folder.path() / "small.png");
    // Works on a copy and writes side, highest byte first, into both the width at byte 16 and the
    // height at byte 20: 30000 becomes 00 00 75 30. The header's checksum is not renewed, so the
    // refusal has to come from the sizes and not from decoding.
    const auto claim = [&png](std::uint32_t side) {
        std::vector<std::uint8_t> bytes = png;
        for (int i = 0; i < 4; ++i)
            bytes[16 + i] = bytes[20 + i] = static_cast<std::uint8_t>(side >> (24 - 8 * i));
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    // The rows fail at different stages, each with its own reason. cut.png loses 20 bytes, more
    // than the 12 of a PNG's closing chunk, so what stands before that chunk is cut as well while
    // the header stays whole.
    const Case cases[] = {
        {"broken.jpg", readBytes(folder.path() / "broken.jpg"), "truncated"},
        {"notes.jpg", readBytes(folder.path() / "notes.jpg"), "not a JPEG or PNG"},
        {"giant.png", claim(30000), "too large"},
        {"crowded.png", claim(9000), "too large"},
        {"cut.png", std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() - 20)), "cannot be decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ADD_FAILURE does not end the loop, so the remaining rows still run. An exception of a
        // type other than Error is not caught here and fails the test.
        try {
            preparePhoto(c.bytes, c.name, kPhotoLimits);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
        }
    }
}

TEST(MyPicturesFiles, TheFolderGivesItsFirst52UsablePicturesInNameOrderAndCountsTheRest)
{
    Folder folder;
    // Eight more than the 52 that are taken, so the last names, photo52 to photo59, must be left
    // out.
    writePhotos(folder.path(), 60);
    writeBrokenFiles(folder.path()); // "broken.jpg" and "notes.jpg" sort before "photo..."
    std::ofstream(folder.path() / "zz-readme.txt") << "not read: 52 pictures come before it\n";
    std::ofstream(folder.path() / ".hidden.png") << "a desktop's own file\n";
    const auto photos = readPhotoFolder(folder.path(), nullptr, {}, 2);
    ASSERT_NE(photos, nullptr);
    ASSERT_EQ(photos->pictures.size(), 52u);
    for (int i = 0; i < 52; ++i) {
        EXPECT_EQ(photos->pictures[static_cast<std::size_t>(i)]->source, photoName(i));
        // Exact equality is fair: a PNG of a single colour stays that colour through cropping and
        // scaling.
        EXPECT_EQ(pixelAt(*photos->pictures[static_cast<std::size_t>(i)], 75, 100), colourOf(i)) << photoName(i);
    }
    ASSERT_EQ(photos->failures.size(), 1u);
    EXPECT_TRUE(photos->failures[0].starts_with("The picture broken.jpg")) << photos->failures[0];
    // notes.jpg alone is counted. zz-readme.txt comes after the 52nd picture and is not reached,
    // and .hidden.png, though its name sorts first, is counted nowhere.
    EXPECT_EQ(photos->notPictures, 1);

    // Unchanged, the reading is given back as it was; any change reads again.
    EXPECT_EQ(readPhotoFolder(folder.path(), photos, {}, 2), photos);
    // The new photo03 has the old width and height, 33 x 46, so the change has to be noticed by
    // something other than its dimensions.
    writePicture(folder.path() / photoName(3), 33, 46, uniform(yellow));
    const auto again = readPhotoFolder(folder.path(), photos, {}, 2);
    ASSERT_NE(again, photos);
    EXPECT_EQ(pixelAt(*again->pictures[3], 75, 100), yellow);
}

TEST(MyPicturesFiles, ThePicturesFolderComesFromTheUserDirsFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "the XDG user-dirs file is read on Linux only; Windows asks the shell for the Pictures known folder";
#else
    const std::filesystem::path home = "/home/gran";
    struct Case {
        const char* text;
        std::filesystem::path expected;
    };
    // The function works on text, so none of these folders need exist. A value counts when it is
    // quoted and is absolute or starts with $HOME and a slash; otherwise Pictures in the home
    // folder stands in. A later line replaces an earlier one, a backslash gives the character
    // after it, and $HOMEWARD is not read as $HOME.
    const Case cases[] = {
        {"", "/home/gran/Pictures"},
        {"# only a comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/gran/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/gran/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/family photos\"", "/srv/family photos"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" \\$shots\"\n", "/home/gran/My \"best\" $shots"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/gran"},
        {"XDG_PICTURES_DIR=\"$HOME/One\"\nXDG_PICTURES_DIR=\"$HOME/Two\"\n", "/home/gran/Two"},
        {"# XDG_PICTURES_DIR=\"$HOME/Commented\"\n", "/home/gran/Pictures"},
        {"XDG_PICTURES_DIR=$HOME/Unquoted\n", "/home/gran/Pictures"},
        {"XDG_PICTURES_DIR=\"relative/path\"\n", "/home/gran/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOMEWARD/x\"\n", "/home/gran/Pictures"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xdgPicturesDirectory(c.text, home), c.expected) << c.text;
#endif
}

// --- In the game ----------------------------------------------------------------

HarnessOptions withPhotos(const std::filesystem::path& folder, std::map<std::string, std::int32_t> values = {})
{
    // emplace leaves a Keyboard value given by the test as it is and supplies 0 otherwise. It has
    // to come first, as values is moved away in the next line.
    values.emplace("Keyboard", 0);
    HarnessOptions options = withValues(std::move(values));
    options.picturesFolder = folder;
    return options;
}

// The set the panel shows: its number, or 19 for My pictures.
int shownSet(Harness& h)
{
    return h.form().myPicturesChosen ? 19 : h.form().cardSetIndex;
}

// Clicks a set arrow; when it leads to My pictures the folder's reading is waited for.
void browse(Harness& h, const char* arrow, bool reads)
{
    // The click just starts the reading; the set changes when the result arrives. With reads false
    // nothing is waited for, so the caller must know whether the arrow leads to My pictures.
    h.click(arrow);
    if (reads)
        h.awaitBackgroundWork();
}

// The colour in the middle of the panel's preview.
std::uint32_t previewColour(Harness& h)
{
    // Without a preview the answer is 0, black, which equals none of the colours these tests
    // expect.
    const GraphicPtr& preview = h.get<ui::Picture>("imgSet").graphic();
    return preview ? pixelAt(*preview, 75, 100) : 0;
}

// 18 is what the largest board needs: 36 cells in pairs take 18 different faces. With 17 both
// directions pass over the place of My pictures, and as no picture failed there is no message.
TEST(MyPicturesPanel, FewerThan18UsablePicturesLeaveThe18SetsAsTheyAre)
{
    Folder folder;
    writePhotos(folder.path(), 17);
    std::ofstream(folder.path() / "notes.txt") << "not a picture\n";
    Harness h(withPhotos(folder.path(), {{"Set", 18}}));
    h.click("imgGameOptions");
    browse(h, "imgSetUp", true);
    EXPECT_EQ(shownSet(h), 1);
    browse(h, "imgSetDown", true);
    EXPECT_EQ(shownSet(h), 18);
    EXPECT_FALSE(h.state("lblMyPictures").visible);
    EXPECT_TRUE(h.messageBoxes().empty());
}

TEST(MyPicturesPanel, WithoutTheFolderTheArrowsBrowseThe18SetsAtOnce)
{
    Folder folder;
    // The subfolder is not created, so the photo folder does not exist. Nothing is waited for
    // between the clicks: the set must have changed as soon as click returns.
    Harness h(withPhotos(folder.path() / "Tilegrove", {{"Set", 18}}));
    h.click("imgGameOptions");
    h.click("imgSetUp");
    EXPECT_EQ(shownSet(h), 1);
    h.click("imgSetDown");
    EXPECT_EQ(shownSet(h), 18);
}

TEST(MyPicturesPanel, EighteenUsablePicturesMakeANineteenthSetAfterSet18ThatWrapsToSet1)
{
    Folder folder;
    writePhotos(folder.path(), 18);
    writeBrokenFiles(folder.path());
    Harness h(withPhotos(folder.path(), {{"Set", 1}}));
    h.click("imgGameOptions");
    std::vector<int> up;
    for (int i = 0; i < 19; ++i) {
        // The argument is worked out before the click: going up, just the step from set 18 opens
        // the folder. Starting at 1, 17 clicks reach 18, the next My pictures, and the 19th set 1
        // again.
        browse(h, "imgSetUp", shownSet(h) == 18);
        up.push_back(shownSet(h));
    }
    const std::vector<int> expectedUp{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1};
    EXPECT_EQ(up, expectedUp);
    std::vector<int> down;
    for (int i = 0; i < 19; ++i) {
        browse(h, "imgSetDown", shownSet(h) == 1);
        down.push_back(shownSet(h));
    }
    const std::vector<int> expectedDown{19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(down, expectedDown);

    // At My pictures: the first photo is the preview, the name under it, and
    // "Set" keeps the built-in set last shown.
    browse(h, "imgSetDown", true);
    ASSERT_EQ(shownSet(h), 19);
    EXPECT_EQ(h.state("imgSet").pictureSource, photoName(0));
    EXPECT_EQ(h.form().faceCount, 18);
    EXPECT_EQ(h.form().cardSetIndex, 1);
    EXPECT_TRUE(h.state("lblMyPictures").visible);
    EXPECT_EQ(h.state("lblMyPictures").caption, "My pictures");
    // The truncated JPEG and the text named .jpg were passed over without a word.
    EXPECT_TRUE(h.messageBoxes().empty());
}

TEST(MyPicturesPanel, PicturesThatFailAndLeaveFewerThan18AreToldOncePerReading)
{
    Folder folder;
    writePhotos(folder.path(), 17);
    writeBrokenFiles(folder.path());
    Harness h(withPhotos(folder.path(), {{"Set", 18}}));
    h.click("imgGameOptions");
    browse(h, "imgSetUp", true);
    EXPECT_EQ(shownSet(h), 1);
    ASSERT_TRUE(h.messageBoxShowing());
    const std::string message = h.messageBoxes().back().text;
    EXPECT_NE(message.find("only 17 of the pictures in " + folder.path().string()), std::string::npos) << message;
    EXPECT_NE(message.find("The picture broken.jpg is truncated"), std::string::npos) << message;
    EXPECT_EQ(message.find("notes.jpg"), std::string::npos) << "a file that is no picture is no failure: " << message;
    h.dismissMessageBox();
    // The same folder passed again says nothing more.
    browse(h, "imgSetDown", true);
    EXPECT_EQ(shownSet(h), 18);
    // The list keeps the message dismissed above, so 1 means that the second pass added none.
    EXPECT_EQ(h.messageBoxes().size(), 1u);
}

TEST(MyPicturesPanel, AReadingOverAQuarterSecondShowsInThePanelWhileTheGameAnswers)
{
    Folder folder;
    writePhotos(folder.path(), 18);
    Harness h(withPhotos(folder.path(), {{"Set", 18}}));
    h.click("imgGameOptions");
    h.click("imgSetUp");
    // The caption is due at 250 ms: nothing at 249, shown at 250, one more dot at 500. The test
    // counts on the reading's result being taken up in awaitBackgroundWork and not before.
    h.advance(249);
    EXPECT_FALSE(h.state("lblMyPictures").visible);
    h.advance(1);
    EXPECT_TRUE(h.state("lblMyPictures").visible);
    EXPECT_EQ(h.state("lblMyPictures").caption, "Reading the pictures.");
    h.advance(250);
    EXPECT_EQ(h.state("lblMyPictures").caption, "Reading the pictures..");
    h.click("Shape62");
    EXPECT_EQ(h.state("shpCurColor").color, h.state("Shape62").color);
    EXPECT_EQ(shownSet(h), 18);
    h.awaitBackgroundWork();
    EXPECT_EQ(shownSet(h), 19);
    EXPECT_EQ(h.state("lblMyPictures").caption, "My pictures");
    h.advance(1000);
    EXPECT_EQ(h.state("lblMyPictures").caption, "My pictures");
}

TEST(MyPicturesPanel, AnArrowDuringTheReadingPassesOverMyPicturesOrGoesBack)
{
    Folder folder;
    writePhotos(folder.path(), 18);
    struct Case {
        const char* first;
        int from;
        const char* second;
        int expected;
    };
    // A second arrow counts from the set still shown. In the same direction it steps over My
    // pictures, 18 to 1; the other way it goes on to the neighbouring set, 18 to 17, and does not
    // merely cancel the reading.
    const Case cases[] = {
        {"imgSetUp", 18, "imgSetUp", 1},
        {"imgSetUp", 18, "imgSetDown", 17},
        {"imgSetDown", 1, "imgSetDown", 18},
        {"imgSetDown", 1, "imgSetUp", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        Harness h(withPhotos(folder.path(), {{"Set", c.from}}));
        h.click("imgGameOptions");
        h.click(c.first);
        h.click(c.second);
        EXPECT_EQ(shownSet(h), c.expected);
        EXPECT_FALSE(h.state("lblMyPictures").visible);
        // Long enough for the caption due at 250 ms: a reading given up must neither show it nor
        // change the set later.
        h.advance(1000);
        EXPECT_FALSE(h.state("lblMyPictures").visible);
        EXPECT_EQ(shownSet(h), c.expected);
    }
}

TEST(MyPicturesGame, EveryBoardAndBothDealsFromThePhotosKeepTheDealsProperties)
{
    Folder folder;
    writePhotos(folder.path(), 18);
    struct Case {
        const char* gamePicture;
        const char* sizeRadio;
        int cells;
        int copies;
    };
    const Case cases[] = {
        {"imgPairs", "rbTwo", 4, 2},    {"imgPairs", "rbThree", 12, 2}, {"imgSteps", "rbFour", 16, 2},
        {"imgPairs", "rbSix", 36, 2},   {"imgSteps", "rbSix", 36, 2},   {"imgMatch", "rbSix", 36, 4},
    };
    // One Harness serves all rows: the photos must stay chosen through changes of game and size.
    Harness h(withPhotos(folder.path(), {{"Set", 18}}));
    h.click("imgGameOptions");
    browse(h, "imgSetUp", true);
    ASSERT_EQ(shownSet(h), 19);
    h.click("imgDone");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gamePicture) + " " + c.sizeRadio);
        h.click("imgGameOptions");
        h.click(c.gamePicture);
        h.click("imgDone");
        h.click(c.sizeRadio);
        // The second deal follows a turned card and imgNewGame, so it also shows that the board is
        // covered again.
        for (int deal = 0; deal < 2; ++deal) {
            std::map<int, int> faces;
            for (int k = 1; k <= c.cells; ++k) {
                ASSERT_TRUE(faceDown(h, cellName(c.cells, k)));
                // The tag is the face's number, counted from 1: tag 1 shows photo00.png. Counting
                // the tags must give 36 / 2 = 18 faces for 6 x 6 Pairs and 36 / 4 = 9 for Match 4.
                ++faces[h.state(cellName(c.cells, k)).tag];
            }
            // With 18 photos, 6 x 6 Pairs lays every one of them.
            EXPECT_EQ(static_cast<int>(faces.size()), c.cells / c.copies);
            for (const auto& [face, count] : faces) {
                EXPECT_GE(face, 1);
                EXPECT_LE(face, 18);
                EXPECT_EQ(count, c.copies) << "face " << face;
            }
            // A card turned shows the photo of its face.
            h.click(cellName(c.cells, 1));
            const auto turned = h.state(cellName(c.cells, 1));
            EXPECT_EQ(turned.pictureSource, photoName(turned.tag - 1));
            h.click("imgNewGame");
        }
    }
}

TEST(MyPicturesSettings, TheChoiceIsStoredAsItsOwnValueAndSetKeepsTheBuiltInSet)
{
    Folder folder;
    writePhotos(folder.path(), 18);
    struct Case {
        int ups; // from set 18: 1 reaches My pictures, 2 goes on to set 1
        int myPictures;
        int set;
    };
    for (const Case& c : {Case{1, 1, 18}, Case{2, 0, 1}}) {
        SCOPED_TRACE(c.ups);
        Harness h(withPhotos(folder.path(), {{"Set", 18}}));
        h.click("imgGameOptions");
        browse(h, "imgSetUp", true);
        if (c.ups == 2)
            browse(h, "imgSetUp", false);
        h.click("imgDone");
        h.sendMessage(ui::MessageKind::Close);
        // The store is read once the program has ended, so the values below are those a close
        // leaves behind.
        ASSERT_FALSE(h.running());
        RegistryKey key(h.store(), settingsKey);
        ASSERT_EQ(key.valueType("MyPictures"), ValueType::DWord);
        EXPECT_EQ(key.readInteger("MyPictures"), c.myPictures);
        EXPECT_EQ(key.readInteger("Set"), c.set);
        key.close();
    }
}

TEST(MyPicturesSettings, AStoredChoiceDealsPhotosFromTheStartOnceTheFolderIsRead)
{
    Folder folder;
    writePhotos(folder.path(), 20);
    Harness h(withPhotos(folder.path(), {{"Set", 5}, {"MyPictures", 1}}));
    // The built-in set stands in while the folder is read; a close now keeps the choice.
    EXPECT_FALSE(h.form().myPicturesChosen);
    EXPECT_TRUE(h.form().myPicturesChoiceToSave());
    h.awaitBackgroundWork();
    EXPECT_TRUE(h.form().myPicturesChosen);
    EXPECT_EQ(h.form().faceCount, 20);
    // The untouched first board was dealt again from the photos.
    h.click("img4_1");
    const auto turned = h.state("img4_1");
    EXPECT_EQ(turned.pictureSource, photoName(turned.tag - 1));
    h.sendMessage(ui::MessageKind::Close);
    ASSERT_FALSE(h.running());
    RegistryKey key(h.store(), settingsKey);
    EXPECT_EQ(key.readInteger("MyPictures"), 1);
    EXPECT_EQ(key.readInteger("Set"), 5);
    key.close();
}

TEST(MyPicturesSettings, AGameBegunBeforeTheFolderIsReadPlaysOnAndTheNextDealHasThePhotos)
{
    Folder folder;
    writePhotos(folder.path(), 20);
    Harness h(withPhotos(folder.path(), {{"Set", 5}, {"MyPictures", 1}}));
    // This click makes the difference from the test before: a board with a turned card is in play
    // and must not be dealt again.
    h.click("img4_1");
    const auto before = h.state("img4_1");
    ASSERT_EQ(before.pictureSource, "Bin/Set5.zip");
    h.awaitBackgroundWork();
    EXPECT_TRUE(h.form().myPicturesChosen);
    EXPECT_EQ(h.state("img4_1").pictureSource, "Bin/Set5.zip");
    EXPECT_EQ(h.state("img4_1").tag, before.tag);
    EXPECT_TRUE(h.form().clockRunning);
    h.click("imgNewGame");
    h.click("img4_2");
    const auto turned = h.state("img4_2");
    EXPECT_EQ(turned.pictureSource, photoName(turned.tag - 1));
}

TEST(MyPicturesPanel, LeavingThePanelWhileTheFolderIsReadKeepsTheSetShown)
{
    Folder folder;
    writePhotos(folder.path(), 18);
    Harness h(withPhotos(folder.path(), {{"Set", 18}}));
    h.click("imgGameOptions");
    h.click("imgSetUp");
    h.click("imgDone");
    // The reading may end after the panel is closed; its result must then be dropped, or the cards
    // would change without a choice.
    h.awaitBackgroundWork();
    EXPECT_FALSE(h.form().myPicturesChosen);
    EXPECT_EQ(h.form().cardSetIndex, 18);
    h.click("img4_1");
    EXPECT_EQ(h.state("img4_1").pictureSource, "Bin/Set18.zip");
}

TEST(MyPicturesSettings, AStoredChoiceOnAFolderGoneShortPlaysTheStoredSet)
{
    Folder folder;
    writePhotos(folder.path(), 10);
    Harness h(withPhotos(folder.path(), {{"Set", 5}, {"MyPictures", 1}}));
    h.awaitBackgroundWork();
    EXPECT_FALSE(h.form().myPicturesChosen);
    EXPECT_EQ(h.form().cardSetIndex, 5);
    // A short folder brings no message at start-up, although the stored choice cannot be met; the
    // closing below then stores 0 in its place.
    EXPECT_TRUE(h.messageBoxes().empty());
    h.sendMessage(ui::MessageKind::Close);
    ASSERT_FALSE(h.running());
    RegistryKey key(h.store(), settingsKey);
    EXPECT_EQ(key.readInteger("MyPictures"), 0);
    key.close();
}

TEST(MyPicturesPanel, AFolderThatChangedIsReadAgainWhenTheSetIsNextOpened)
{
    Folder folder;
    writePhotos(folder.path(), 18);
    Harness h(withPhotos(folder.path(), {{"Set", 18}}));
    h.click("imgGameOptions");
    browse(h, "imgSetUp", true);
    // Kept to compare the pointer: the same graphic after coming back shows that the last reading
    // was used again and nothing was decoded anew.
    const GraphicPtr first = h.get<ui::Picture>("imgSet").graphic();
    EXPECT_EQ(previewColour(h), colourOf(0));
    // Unchanged: the pictures of the last reading.
    browse(h, "imgSetUp", false);
    browse(h, "imgSetDown", true);
    EXPECT_EQ(h.get<ui::Picture>("imgSet").graphic(), first);
    // Changed: read again.
    browse(h, "imgSetUp", false);
    writePicture(folder.path() / photoName(0), 50, 50, uniform(yellow));
    browse(h, "imgSetDown", true);
    ASSERT_EQ(shownSet(h), 19);
    EXPECT_EQ(previewColour(h), yellow);
}

} // namespace
} // namespace tg::test
