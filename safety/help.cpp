// The Help command: after the parental lock and the help notice, the help
// page opens in the desktop's browser and the game ends.
#include "app/main_window.h"
#include "platform/error.h"
#include "platform/utf8_path.h"
#include "safety/notices.h"
#include "ui/application.h"

#include <mutex>
#include <optional>

namespace tg {

namespace {

// How long the game waits for the opener's answer before it takes the page as
// opened: an opener that shows the page itself (xdg-open on a desktop without
// an opener of its own runs the browser in its foreground) answers only when
// the browser closes. Failing openers answer within a fraction of this.
constexpr int openerPatienceMs = 5000;

// One wait's answer, from whichever thread it comes: the opener's, or the
// end of the wait's patience.
struct OpenerAnswer {
    std::mutex mutex;
    bool answered = false;
    std::optional<std::string> failure;
};

} // namespace

std::filesystem::path TForm1::helpPath() const
{
    return pathFromUtf8(installPath) / "Help" / "tghelp.html";
}

void TForm1::buildHelpOpening()
{
    auto& timer = add(std::make_unique<ui::Timer>());
    timer.setName("tmrHelpOpener");
    timer.setInterval(openerPatienceMs);
    timer.setEnabled(false);
}

std::optional<std::string> TForm1::openHelpPage()
{
    const std::filesystem::path page = helpPath();
    if (!std::filesystem::is_regular_file(page))
        return "The help page " + page.string() + " is missing";
    auto answer = std::make_shared<OpenerAnswer>();
    ui::Application& application = app();
    const auto heard = [answer] {
        std::lock_guard lock(answer->mutex);
        return answer->answered;
    };
    auto& patience = get<ui::Timer>("tmrHelpOpener");
    // Still running after the wait: the opener is showing the page.
    patience.onTimer = [answer](ui::Control& sender) {
        sender.setEnabled(false);
        std::lock_guard lock(answer->mutex);
        answer->answered = true;
    };
    // One Help at a time, and no other guarded command while it waits: the
    // game goes on, but the parent's commands wait for this one's answer.
    setGuardedCommandsEnabled(false);
    std::optional<std::string> failure;
    try {
        // The game stays on the screen meanwhile, its loop running.
        auto watch = shell_.openDocument(page, [answer, &application](const std::optional<std::string>& why) {
            {
                std::lock_guard lock(answer->mutex);
                answer->answered = true;
                answer->failure = why;
            }
            application.post([] {});
        });
        patience.setEnabled(true);
        application.processMessages(heard);
        patience.setEnabled(false);
        std::lock_guard lock(answer->mutex);
        failure = answer->failure;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    setGuardedCommandsEnabled(true);
    return failure;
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
    // The page opens while the game still covers the screen. A page that
    // cannot be opened is said in the game's box, the parent being there to
    // read it, and the game ends all the same.
    const std::optional<std::string> failure = openHelpPage();
    if (app().terminated())
        return;
    if (failure)
        app().showError(Error(*failure));
    close();
}

} // namespace tg
