// The Help command: after the parental lock and the help notice, the help
// page opens in the desktop's browser and the game ends.
#include "app/main_window.h"
#include "platform/error.h"
#include "safety/notices.h"
#include "ui/application.h"

#include <optional>

namespace tg {

std::filesystem::path TForm1::helpPath() const
{
    return std::filesystem::path(installPath) / "Help" / "tghelp.html";
}

void TForm1::imgHelpMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    setLockInstruction("You have selected HELP.  Click the numbers in order from low to high to finish:");
    if (!passParentalLock())
        return;
    findNotice(app(), "TForm4").showIfWanted();
    // The session ended while the notice showed: the main window has closed already.
    if (app().terminated())
        return;
    // The page opens while the game still covers the screen; a page that
    // cannot be opened does not keep the game from ending.
    std::optional<Error> failure;
    const std::filesystem::path page = helpPath();
    try {
        if (!std::filesystem::is_regular_file(page))
            throw Error("The help page " + page.string() + " is missing");
        shell_.openDocument(page);
    } catch (const std::exception& error) {
        failure.emplace(error.what());
    }
    close();
    // The loop has ended: the message goes on record, with no box to hold the end up.
    if (failure)
        app().showError(*failure);
}

} // namespace tg
