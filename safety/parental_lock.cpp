// The parental lock: four numbered buttons in the top bar that stand between
// a child and the Options, Help and Exit commands.
#include "app/main_window.h"
#include "safety/notices.h"
#include "settings/options_window.h"
#include "ui/application.h"
#include "ui/text_layout.h"

#include <algorithm>

namespace tg {

namespace {

constexpr std::array<const char*, 4> lockButtons{"btnLock1", "btnLock2", "btnLock3", "btnLock4"};
constexpr std::array<const char*, 4> lockNumbers{"lblLock1", "lblLock2", "lblLock3", "lblLock4"};
constexpr std::array<const char*, 3> guardedCommands{"imgOptions", "imgExit", "imgHelp"};
constexpr int lowestLockNumber = 11;
constexpr int lockNumberCount = 89; // 11 to 99

// The largest character height tried for the instruction line: its box's height.
constexpr int largestInstructionHeight = 39;

bool fits(ui::Backend& backend, const ui::Font& font, const std::string& text, ui::Size box)
{
    const auto lines = ui::layoutLines(backend, font, text, true, box.width);
    if (static_cast<int>(lines.size()) * ui::lineHeight(backend, font) > box.height)
        return false;
    return std::all_of(lines.begin(), lines.end(), [&](const std::string& line) { return backend.textSize(font, line).width <= box.width; });
}

} // namespace

void TForm1::setLockInstruction(const std::string& text)
{
    // Characters of 5 pixels cannot be read: the text takes the largest size
    // at which it fits the box once wrapped.
    auto& label = get<ui::Label>("lblLock");
    ui::Font font = label.font();
    for (int height = largestInstructionHeight; height > 1; --height) {
        font.height = -height;
        if (fits(app().backend(), font, text, {label.width(), label.height()}))
            break;
    }
    label.setFont(font);
    label.setCaption(text);
}

void TForm1::drawLockNumbers()
{
    std::array<int, 4> drawn{};
    for (std::size_t i = 0; i < lockNumbers.size(); ++i) {
        int number = 0;
        // Drawn again until it differs from every number before it.
        do
            number = app().random().below(lockNumberCount) + lowestLockNumber;
        while (std::find(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(i), number) != drawn.begin() + static_cast<std::ptrdiff_t>(i));
        drawn[i] = number;
        auto& label = get<ui::Label>(lockNumbers[i]);
        label.setCaption(std::to_string(number));
        label.setTag(number);
    }
    lockSequence.fill(0);
}

void TForm1::recordLockClick(int button)
{
    const auto index = static_cast<std::size_t>(button - 1);
    ++lockClicks;
    get<ui::Picture>(lockButtons.at(index)).setVisible(false);
    auto& number = get<ui::Label>(lockNumbers.at(index));
    number.setVisible(false);
    lockSequence.at(static_cast<std::size_t>(lockClicks - 1)) = number.tag();
}

void TForm1::setGuardedCommandsEnabled(bool enabled)
{
    for (const char* command : guardedCommands)
        get<ui::Picture>(command).setEnabled(enabled);
}

bool TForm1::passParentalLock()
{
    if (!optionsWindow().get<ui::RadioButton>("rbLockOn").checked())
        return true;
    drawLockNumbers();
    lockClicks = 0;
    for (std::size_t i = 0; i < lockButtons.size(); ++i) {
        get<ui::Picture>(lockButtons[i]).setVisible(true);
        get<ui::Label>(lockNumbers[i]).setVisible(true);
    }
    get<ui::Label>("lblLock").setVisible(true);
    // No second attempt can start inside this one.
    setGuardedCommandsEnabled(false);
    findNotice(app(), "TForm3").showIfWanted();
    // The game goes on meanwhile; the wait ends with the fourth click, or at
    // once when the main window closes (a close request, the session's end).
    app().processMessages([this] { return lockClicks == 4; });
    get<ui::Label>("lblLock").setVisible(false);
    setGuardedCommandsEnabled(true);
    if (app().terminated())
        return false;
    for (std::size_t k = 1; k < lockSequence.size(); ++k)
        if (!(lockSequence[k - 1] < lockSequence[k]))
            return false;
    return true;
}

} // namespace tg
