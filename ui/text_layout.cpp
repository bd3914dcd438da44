/*
 * Splits text into lines by measuring it with the backend's font, and gives the height of one
 * line.
 */
#include "ui/text_layout.h"

#include <sstream>

namespace tg::ui {

namespace {

// Fills each line with as many words as fit. Runs of blanks shrink to one space, and an empty
// paragraph still yields an empty line.
void wrapParagraph(Backend& backend, const Font& font, const std::string& paragraph, int maxWidth, std::vector<std::string>& lines)
{
    std::istringstream words(paragraph);
    std::string word;
    std::string line;
    while (words >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        // The first word is taken unmeasured, so an overlong one gets its own line.
        if (!line.empty() && backend.textSize(font, candidate).width > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = std::move(candidate);
        }
    }
    lines.push_back(line);
}

} // namespace

std::vector<std::string> layoutLines(Backend& backend, const Font& font, const std::string& text, bool wrap, int maxWidth)
{
    std::vector<std::string> lines;
    std::istringstream input(text);
    std::string paragraph;
    while (std::getline(input, paragraph)) {
        if (wrap)
            wrapParagraph(backend, font, paragraph, maxWidth, lines);
        else
            lines.push_back(paragraph);
    }
    // Empty text still gives one line.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

int lineHeight(Backend& backend, const Font& font)
{
    return backend.textSize(font, "Ag").height;
}

} // namespace tg::ui
