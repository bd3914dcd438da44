// Endings and the logo: the reward for a finished board, and the top bar's
// logo that shows the next of its pictures on each click.
#include "feedback/endings.h"

#include "app/main_window.h"
#include "platform/error.h"
#include "platform/resources.h"
#include "ui/application.h"
#include "ui/layout.h"

namespace tg {

namespace {

constexpr int endingCount = 8;
constexpr int logoCount = 6;
constexpr int firstLogoId = 201;

} // namespace

std::string endingWindowClass(int number)
{
    return "TForm" + std::to_string(10 + number);
}

EndingWindow::EndingWindow(ui::Application& app, TForm1& main, int number, int tickLimit)
    : ui::Window(app, endingWindowClass(number)), main_(main), number_(number), tickLimit_(tickLimit)
{
    const auto notify = [this](void (EndingWindow::*handler)(ui::Control&)) {
        return ui::Control::NotifyHandler([this, handler](ui::Control& sender) { (this->*handler)(sender); });
    };
    const ui::HandlerTable handlers{
        {"FormShow", notify(&EndingWindow::FormShow)},
        {"FormHide", notify(&EndingWindow::FormHide)},
        {"Timer1Timer", notify(&EndingWindow::Timer1Timer)},
    };
    ui::buildWindow(*this, className(), programLayout(className()), handlers, loadProgramGraphic);
    // No background of its own: around the animation the main window shows through.
    setTransparent(true);
    tickCount = 0;
    get<ui::Timer>("Timer1").setEnabled(false);
}

void EndingWindow::FormShow(ui::Control&)
{
    get<ui::Timer>("Timer1").setEnabled(true);
    main_.playEndingTune(number_);
}

void EndingWindow::FormHide(ui::Control&)
{
    // However the window went (its last tick, a close request from outside),
    // the next showing counts its full time from the start.
    get<ui::Timer>("Timer1").setEnabled(false);
    tickCount = 0;
}

void EndingWindow::Timer1Timer(ui::Control&)
{
    ++tickCount;
    if (tickCount == tickLimit_) {
        tickCount = 0;
        get<ui::Timer>("Timer1").setEnabled(false);
        close();
    }
}

void TForm1::showEnding()
{
    const std::string windowClass = endingWindowClass(app().random().below(endingCount) + 1);
    ui::Window* ending = app().findWindow(windowClass);
    if (!ending)
        throw Error("The program has no ending window " + windowClass);
    ending->showModal();
}

void TForm1::playEndingTune(int number)
{
    // The cues' one player: the tune cuts off the match sound still playing,
    // but one still waiting for a card's name is heard first.
    if (soundOn())
        sound_.playAfterCue("FIN" + std::to_string(number));
}

void TForm1::imgLogoMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    if (++logoFrame > logoCount)
        logoFrame = 1;
    get<ui::Picture>("imgLogo").setGraphic(loadProgramGraphic("GIF", firstLogoId - 1 + logoFrame));
}

} // namespace tg
