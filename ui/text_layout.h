#pragma once
// Breaking a caption into lines, shared by label sizing and drawing so that
// what is measured is what is drawn.
#include "ui/backend.h"

#include <string>
#include <vector>

namespace tg::ui {

// Lines of text: explicit line breaks always, and with wrap at word boundaries
// so no line is wider than maxWidth (a single long word stays whole).
std::vector<std::string> layoutLines(Backend& backend, const Font& font, const std::string& text, bool wrap, int maxWidth);
int lineHeight(Backend& backend, const Font& font);

} // namespace tg::ui
