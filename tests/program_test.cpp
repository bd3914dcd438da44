// The real program on the headless backend, driven through the harness.
#include "tests/harness.h"

#include <gtest/gtest.h>

namespace tg::test {
namespace {

TEST(Program, ShowsTheMainWindowFullScreenWithItsLayout)
{
    Harness h;
    ASSERT_TRUE(h.running());
    ui::Window& main = h.window("TForm1");
    EXPECT_TRUE(main.visible());
    EXPECT_EQ(main.screenBounds(), (ui::Rect{0, 0, 800, 600}));
    EXPECT_EQ(h.app().title(), "Tilegrove");
    EXPECT_EQ(h.state("Panel1").color, ui::Color::rgb(0, 0, 0));
    EXPECT_EQ(h.state("Panel2").color.value, 12037376u);
    EXPECT_TRUE(h.state("pnlTwo").visible);
    // At start only the 2 x 2 board may show; the three larger ones and the two other panels stay
    // hidden.
    for (const char* hidden : {"pnlThree", "pnlFour", "pnlSix", "pnlChange", "pnlScores"})
        EXPECT_FALSE(h.state(hidden).visible) << hidden;
    EXPECT_TRUE(h.messageBoxes().empty());
}

TEST(Program, EndsWhenTheSessionEnds)
{
    Harness h;
    h.quit();
    EXPECT_FALSE(h.running());
}

TEST(Program, ACloseRequestClosesTheMainWindowAndEndsTheProgram)
{
    Harness h(withValues({{"Keyboard", 0}}));
    // Here the end is asked for by a message to the window, where the test above ends the session.
    h.sendMessage(ui::MessageKind::Close);
    EXPECT_FALSE(h.running());
}

TEST(Program, IdleProgramDrawsNothingWhileTimePasses)
{
    Harness h;
    // Start-up draws too, so the count is taken after it. Over the following minute, 60,000 ms,
    // even one repaint by a timer would raise it.
    const int frames = h.backend().framesPresented();
    h.advance(60'000);
    EXPECT_EQ(h.backend().framesPresented(), frames);
}

} // namespace
} // namespace tg::test
