#pragma once
// The application's message box: a modal window of the toolkit, drawn on the
// canvas like every other window. It shows the application title, the message
// word-wrapped in a box sized to it, and one OK button.
#include "ui/window.h"

#include <string>

namespace tg::ui {

class MessageBoxWindow : public Window {
public:
    static constexpr const char* windowClass = "TMessageBox";

    MessageBoxWindow(Application& app, const std::string& title, const std::string& text);

private:
    void build(const std::string& title, const std::string& text);
};

} // namespace tg::ui
