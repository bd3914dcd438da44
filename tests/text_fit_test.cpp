// Every text of every window shows whole on the screens families have. The
// real windows run headless on a screen of each size, laid out with the sizes
// the SDL backend measures there; each text a control shows is placed and
// rasterised as the SDL backend draws it (screenTexts, FontLibrary::render),
// and every point of its ink must lie inside its box and inside every
// rectangle that clips it (its control, the controls around it, its window).
// Captions are checked as they change: the clock, the tries, the Hall of
// Fame's entries and the initials window, the lock's numbers and its three
// instructions, the notices, the Options window's panels, a message box.
#include "tests/hall_of_fame_play.h"
#include "text/screen_text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tg::test {
namespace {

struct Screen {
    int width;
    int height;
};

// Common screens of laptops and desktops, and the canvas's own size.
const Screen screens[] = {{800, 600},  {1024, 768},  {1280, 720},  {1280, 800},  {1366, 768},  {1440, 900},
                          {1536, 864}, {1600, 900},  {1920, 1080}, {1920, 1200}, {2560, 1440}, {3840, 2160}};

ScreenRect intersection(const ScreenRect& a, const ScreenRect& b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w);
    const int bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Draws the texts of the shown windows as the SDL backend would on the
// harness's screen, and notes every text with ink outside its room.
class InkCheck {
public:
    explicit InkCheck(Harness& h) : h_(h) {}

    // Every visible text of every shown window; `when` names the moment in a failure.
    void check(const std::string& when)
    {
        canvas_ = h_.backend().canvas();
        for (ui::Window* window : h_.app().stacking()) {
            const ui::Rect bounds = window->screenBounds();
            const ui::Rect clip = ui::Rect{0, 0, ui::Application::screenSize.width, ui::Application::screenSize.height}.intersected(bounds);
            for (const auto& child : window->children())
                checkControl(*child, window->className(), bounds.left, bounds.top, clip, when);
        }
    }

    int textsChecked() const { return textsChecked_; }
    const std::vector<std::string>& cut() const { return cut_; }
    bool sawText(const std::string& text) const { return seen_.contains(text); }

private:
    void checkControl(const ui::Control& control, const std::string& window, int originX, int originY, ui::Rect clip, const std::string& when)
    {
        if (!control.visible() || !control.isVisual())
            return;
        const int x = originX + control.left();
        const int y = originY + control.top();
        // As the backend pushes it: what clips the control clips its children too.
        clip = clip.intersected({x, y, control.width(), control.height()});
        const ScreenRect clipOnScreen = canvas_.toScreen(clip);
        for (const ScreenText& text : screenTexts(control, x, y, canvas_, fonts_, h_.backend()))
            checkText(text, intersection(text.box, clipOnScreen), window + "." + control.name(), when);
        for (const auto& child : control.children())
            checkControl(*child, window, x, y, clip, when);
    }

    void checkText(const ScreenText& text, const ScreenRect& room, const std::string& control, const std::string& when)
    {
        ++textsChecked_;
        seen_.insert(text.text);
        SDL_Surface* surface = fonts_.render(text.font, canvas_.scale, text.text, text.color);
        int outside = 0;
        int inkLeft = surface->w;
        int inkRight = -1;
        int inkTop = surface->h;
        int inkBottom = -1;
        for (int row = 0; row < surface->h; ++row) {
            const auto* pixels = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + row * surface->pitch);
            for (int column = 0; column < surface->w; ++column) {
                Uint8 r = 0, g = 0, b = 0, a = 0;
                SDL_GetRGBA(pixels[column], surface->format, &r, &g, &b, &a);
                if (a == 0)
                    continue;
                inkLeft = std::min(inkLeft, column);
                inkRight = std::max(inkRight, column);
                inkTop = std::min(inkTop, row);
                inkBottom = std::max(inkBottom, row);
                if (!room.contains(text.x + column, text.y + row))
                    ++outside;
            }
        }
        SDL_FreeSurface(surface);
        if (outside == 0)
            return;
        std::ostringstream out;
        out << when << ": " << control << " \"" << text.text << "\" (" << text.font.height << (text.font.bold ? " bold" : "")
            << ") has " << outside << " points of ink outside its room: ink x " << text.x + inkLeft << ".." << text.x + inkRight
            << ", y " << text.y + inkTop << ".." << text.y + inkBottom << "; room x " << room.x << ".." << room.x + room.w - 1
            << ", y " << room.y << ".." << room.y + room.h - 1;
        cut_.push_back(out.str());
    }

    Harness& h_;
    FontLibrary fonts_;
    CanvasOnScreen canvas_;
    int textsChecked_ = 0;
    std::set<std::string> seen_;
    std::vector<std::string> cut_;
};

std::string describe(const Screen& screen)
{
    return std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

void expectNothingCut(const InkCheck& ink)
{
    EXPECT_TRUE(ink.cut().empty()) << ink.cut().size() << " texts cut";
    for (std::size_t i = 0; i < std::min<std::size_t>(ink.cut().size(), 40); ++i)
        ADD_FAILURE() << ink.cut()[i];
}

// Full tables of wide entries: every list of every table shows five.
std::vector<StoredTable> fullTables()
{
    std::vector<StoredTable> tables;
    for (const auto& prefix : prefixes) {
        StoredTable table{.prefix = prefix};
        table.moves = {8, 48, 99, 808, 9998};
        table.seconds = {7, 59, 608, 3599, 86'399};
        table.ini = {"WWW", "MMM", "WMW", "Q", "www"};
        table.init = {"MWM", "WWW", "OQG", "MM", "Wm"};
        tables.push_back(table);
    }
    return tables;
}

class TextOnScreen : public ::testing::TestWithParam<Screen> {
protected:
    HarnessOptions onScreen(HarnessOptions options) const
    {
        options.screen = ui::Size{GetParam().width, GetParam().height};
        return options;
    }
};

TEST_P(TextOnScreen, TheGameTheHallOfFameAndTheInitialsWindowShowEveryTextWhole)
{
    // A full Hall of Fame the board's result still enters (its worst are 9998 tries and a whole day).
    HarnessOptions options = onScreen(storingTables(fullTables(), {{"Lock", 0}}));
    const auto prepareTables = options.prepare;
    options.prepare = [prepareTables](SettingsStore& store, const std::filesystem::path& install) {
        prepareTables(store, install);
        // A damaged pack beside set 1, reported when the parent browses to it.
        std::filesystem::remove(install / "Bin" / "Set2.zip");
        std::ofstream(install / "Bin" / "Set2.zip") << "not a card pack";
    };
    Harness h(options);
    InkCheck ink(h);
    ink.check("at the start");

    // The clock through every digit in each of its places, and the tries.
    h.click(cellName(4, 1));
    for (int second = 1; second <= 10; ++second) {
        h.advance(1000);
        ink.check("at " + h.state("lblTime").caption);
    }
    h.advance(3600'000 + 8 * 60'000 + 47'000);
    ink.check("at " + h.state("lblTime").caption);
    h.click(cellName(4, 2));
    h.advance(1000);
    ink.check("after a miss, tries " + h.state("lblTries").caption);
    h.click("imgNewGame");
    finishSmallBoard(h, 17, 2 * 3600 + 35 * 60 + 49);
    ink.check("a board finished in " + h.state("lblTries").caption + " tries at " + h.state("lblTime").caption);

    // The initials window, signed with wide letters, and the page with the new entry.
    ASSERT_TRUE(initialsWindowShowing(h));
    ink.check("the initials window");
    signWith(h, "WMW");
    ASSERT_TRUE(h.state("pnlScores").visible);
    for (ui::TabSheet* page : h.get<ui::PageControl>("PageScores").pages()) {
        h.get<ui::PageControl>("PageScores").setActivePage(page);
        ink.check("the Hall of Fame on " + page->name());
    }
    h.click("imgDone");

    // The appearance panel, and the damaged set's message over it.
    h.click("imgGameOptions");
    ink.check("the appearance panel");
    h.click("imgSetUp");
    ASSERT_TRUE(h.messageBoxShowing());
    ink.check("a damaged set's message");
    h.dismissMessageBox();

    EXPECT_TRUE(ink.sawText("0:00:09")) << "the clock was not seen";
    EXPECT_TRUE(ink.sawText("2:35:49")) << "the finished board's time was not seen";
    EXPECT_TRUE(ink.sawText("Select Card Set"));
    EXPECT_TRUE(ink.sawText("WMW"));
    // The Hall of Fame's page alone shows hundreds.
    EXPECT_GT(ink.textsChecked(), 500);
    expectNothingCut(ink);
}

TEST_P(TextOnScreen, TheLocksInstructionsTheNoticesAndTheOptionsWindowShowEveryTextWhole)
{
    {
        // Options: the lockout notice, then the lock with its numbers and instruction.
        Harness h(onScreen({}));
        InkCheck ink(h);
        h.press("imgOptions");
        ASSERT_TRUE(h.window("TForm3").visible());
        ink.check("the lockout notice");
        h.click("TForm3.Label4");
        ink.check("the lock before Options");
        h.passParentalLock();
        ASSERT_TRUE(h.window("TForm2").visible());
        ink.check("the Options window");
        for (const char* link : {"TForm2.lblCC", "TForm2.lblReq", "TForm2.lblReport"}) {
            h.click(link);
            ink.check(std::string("the Options window after ") + link);
        }
        EXPECT_TRUE(ink.sawText("Sound"));
        EXPECT_TRUE(ink.sawText("Tilegrove"));
        EXPECT_TRUE(ink.sawText("help@example.org"));
        expectNothingCut(ink);
    }
    {
        // Help: the lock's instruction for it, then the help notice.
        Harness h(onScreen({}));
        InkCheck ink(h);
        h.press("imgHelp");
        if (h.window("TForm3").visible())
            h.click("TForm3.Label4");
        ASSERT_TRUE(h.state("lblLock").visible);
        EXPECT_NE(h.state("lblLock").caption.find("HELP"), std::string::npos) << h.state("lblLock").caption;
        ink.check("the lock before Help");
        h.passParentalLock();
        ASSERT_TRUE(h.window("TForm4").visible());
        ink.check("the help notice");
        expectNothingCut(ink);
    }
    {
        Harness h(onScreen({}));
        InkCheck ink(h);
        h.press("imgExit");
        if (h.window("TForm3").visible())
            h.click("TForm3.Label4");
        ASSERT_TRUE(h.state("lblLock").visible);
        EXPECT_NE(h.state("lblLock").caption.find("EXIT"), std::string::npos) << h.state("lblLock").caption;
        ink.check("the lock before Exit");
        expectNothingCut(ink);
    }
}

INSTANTIATE_TEST_SUITE_P(CommonScreens, TextOnScreen, ::testing::ValuesIn(screens),
                         [](const ::testing::TestParamInfo<Screen>& param) { return "Screen" + describe(param.param); });

} // namespace
} // namespace tg::test
