#pragma once
// The main window: the top bar, the left bar and the content area.
#include "ui/window.h"

namespace tg {

class TForm1 : public ui::Window {
public:
    explicit TForm1(ui::Application& app);
};

} // namespace tg
