// Measuring text: a library that has measured many texts in many fonts gives
// each the size SDL2_ttf gives for it with the font file opened on its own.
#include "platform/error.h"
#include "tests/portable.h"
#include "text/fonts.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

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

// The file is opened anew on each call, so nothing remembered from an earlier text can reach the
// size the library's answer is compared with.
ui::Size measuredAfresh(const ui::Font& font, const std::string& text)
{
    // Declared before the face is opened, so it is destroyed after TTF_CloseFont has run; closing
    // a face needs SDL2_ttf still started.
    const FontLibrary started; // keeps SDL2_ttf started
    TTF_Font* face = TTF_OpenFont(FontLibrary::fileFor(font.bold).string().c_str(), FontLibrary::pixelSize(font.height));
    if (face == nullptr)
        return {-1, -1};
    // Bold comes from the file that fileFor picks, so only the underline is set as a style;
    // TTF_STYLE_BOLD here would thicken a face that is bold already.
    TTF_SetFontStyle(face, font.underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
    // An empty text keeps this start, no width and the height of the font; TTF_SizeUTF8 overwrites
    // both for the others.
    ui::Size size{0, TTF_FontHeight(face)};
    if (!text.empty())
        TTF_SizeUTF8(face, text.c_str(), &size.width, &size.height);
    TTF_CloseFont(face);
    return size;
}

TEST(TextMeasure, EveryTextInEveryFontMeasuresAsTheFontFileOpenedOnItsOwnDoes)
{
    // The three fonts of height -11 differ in bold or underline alone, so a size kept without
    // regard to either could be handed to the wrong one.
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
    // The results are ignored: the loop puts 6000 different texts between the first measurement of
    // the wide text and the last.
    for (int n = 0; n < 6000; ++n)
        library.measure(font, std::to_string(n));
    for (const std::string text : {"1", "5999", "4242"})
        EXPECT_EQ(library.measure(font, text).width, measuredAfresh(font, text).width) << text;
    EXPECT_EQ(library.measure(font, "WWWWWWWW").width, wide.width);
}

TEST(TextMeasure, AFontFileThatIsNotAFontFailsNamingTheFile)
{
    const auto folder = std::filesystem::temp_directory_path() / ("tg-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the library opens it.
    std::ofstream(folder / "LiberationSans-Regular.ttf") << "not a font";
    const char* before = std::getenv("TILEGROVE_FONT_DIR");
    // Copied before the variable changes, since setting it can invalidate the pointer from getenv.
    // Afterwards the pointer is only compared with null, which tells an unset variable from an
    // empty one.
    const std::string kept = before ? before : "";
    test::setEnvironment("TILEGROVE_FONT_DIR", folder.string());
    FontLibrary library;
    try {
        library.measure(fontOf(-11, false, false), "Ag");
        ADD_FAILURE() << "a file that is not a font was measured with";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find((folder / "LiberationSans-Regular.ttf").string()), std::string::npos) << error.what();
    }
    if (before)
        test::setEnvironment("TILEGROVE_FONT_DIR", kept);
    else
        test::unsetEnvironment("TILEGROVE_FONT_DIR");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tg::test
