#pragma once
// Windows are built from stored layouts: JSON documents embedded in the program
// that list the window's properties, its controls and which named handler each
// event calls. The window class supplies its handlers by name.
#include "images/graphic.h"
#include "ui/control.h"

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace tg::ui {

class Window;

using Handler = std::variant<Control::MouseHandler, Control::NotifyHandler>;
using HandlerTable = std::map<std::string, Handler>;
// Finds a picture of the program by resource type ("GIF", "BITMAP") and id or name.
using PictureLoader = std::function<GraphicPtr(const std::string& type, int id, const std::string& name)>;

// Builds the window from the layout text; errors name the layout, the control and the property.
void buildWindow(Window& window, const std::string& layoutName, const std::string& layoutText, const HandlerTable& handlers,
                 const PictureLoader& loadPicture);

} // namespace tg::ui
