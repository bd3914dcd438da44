#pragma once
// The ending windows: a finished board is rewarded with one of eight small
// animations and its tune, shown modally over the main window for a fixed
// number of seconds. Each window is created once at start-up and reused.
#include "ui/window.h"

namespace tg {

class TForm1;

class EndingWindow : public ui::Window {
public:
    // Ending number 1 to 8, "FIN1" to "FIN8".
    int number() const { return number_; }
    // Seconds (ticks of Timer1) the ending stays on screen.
    int tickLimit() const { return tickLimit_; }

    void FormShow(ui::Control& sender);
    void FormHide(ui::Control& sender);
    void Timer1Timer(ui::Control& sender);

    // Ticks of Timer1 since the window was shown.
    int tickCount = 0;

protected:
    EndingWindow(ui::Application& app, TForm1& main, int number, int tickLimit);
    // The short window guard (safety/window_guards.cpp).
    bool filterMessage(ui::WindowMessage& message) override;

private:
    TForm1& main_;
    int number_;
    int tickLimit_;
};

class TForm11 : public EndingWindow {
public:
    TForm11(ui::Application& app, TForm1& main) : EndingWindow(app, main, 1, 7) {}
};

class TForm12 : public EndingWindow {
public:
    TForm12(ui::Application& app, TForm1& main) : EndingWindow(app, main, 2, 7) {}
};

class TForm13 : public EndingWindow {
public:
    TForm13(ui::Application& app, TForm1& main) : EndingWindow(app, main, 3, 5) {}
};

class TForm14 : public EndingWindow {
public:
    TForm14(ui::Application& app, TForm1& main) : EndingWindow(app, main, 4, 6) {}
};

class TForm15 : public EndingWindow {
public:
    TForm15(ui::Application& app, TForm1& main) : EndingWindow(app, main, 5, 7) {}
};

class TForm16 : public EndingWindow {
public:
    TForm16(ui::Application& app, TForm1& main) : EndingWindow(app, main, 6, 11) {}
};

class TForm17 : public EndingWindow {
public:
    TForm17(ui::Application& app, TForm1& main) : EndingWindow(app, main, 7, 7) {}
};

class TForm18 : public EndingWindow {
public:
    TForm18(ui::Application& app, TForm1& main) : EndingWindow(app, main, 8, 8) {}
};

// The class name of ending window n: "TForm11" for 1 to "TForm18" for 8.
std::string endingWindowClass(int number);

} // namespace tg
