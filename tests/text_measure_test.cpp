// Measuring text: a library that has measured many texts in many fonts gives
// each the size a library measuring it for the first time gives.
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tg::test {
namespace {

ui::Font fontOf(int height, bool bold, bool underline)
{
    ui::Font font;
    font.height = height;
    font.bold = bold;
    font.underline = underline;
    return font;
}

ui::Size measuredAfresh(const ui::Font& font, const std::string& text)
{
    FontLibrary fresh;
    return fresh.measure(font, text);
}

TEST(TextMeasure, EveryTextInEveryFontMeasuresAsItDoesTheFirstTime)
{
    const std::vector<ui::Font> fonts{
        fontOf(-11, false, false), fontOf(-11, true, false), fontOf(-11, false, true),
        fontOf(-24, false, false), fontOf(-24, true, true),  fontOf(16, false, false),
    };
    const std::vector<std::string> texts{"Ag", "W", "iiii", "Tilegrove", "Themed pictures, alphabets", "0:00:00", ""};
    FontLibrary library;
    // Twice over: the second round finds every text measured already.
    for (int round = 1; round <= 2; ++round) {
        for (const auto& text : texts) {
            for (const auto& font : fonts) {
                const ui::Size expected = measuredAfresh(font, text);
                const ui::Size got = library.measure(font, text);
                EXPECT_EQ(got.width, expected.width) << "\"" << text << "\" at " << font.height << (font.bold ? " bold" : "")
                                                     << (font.underline ? " underlined" : "") << ", round " << round;
                EXPECT_EQ(got.height, expected.height) << "\"" << text << "\" at " << font.height << ", round " << round;
            }
        }
    }
}

TEST(TextMeasure, TextsThatKeepChangingStillMeasureRight)
{
    // A clock or a counter shows a new text every second, far more than the captions of the windows.
    const ui::Font font = fontOf(-11, true, false);
    FontLibrary library;
    const ui::Size wide = library.measure(font, "WWWWWWWW");
    for (int n = 0; n < 6000; ++n)
        library.measure(font, std::to_string(n));
    for (const std::string text : {"1", "5999", "4242"})
        EXPECT_EQ(library.measure(font, text).width, measuredAfresh(font, text).width) << text;
    EXPECT_EQ(library.measure(font, "WWWWWWWW").width, wide.width);
}

} // namespace
} // namespace tg::test
