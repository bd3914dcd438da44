#pragma once
// The two notices: the Parental Lockout notice (TForm3), shown before the
// lock's numbered buttons, and the help notice (TForm4), shown before the
// help page opens and the game ends. Each is shown only while its check box
// is checked; the box is the live value of its setting, read when the window
// is built and written at once whenever the notice is dismissed.
#include "store/settings_store.h"
#include "ui/controls.h"
#include "ui/window.h"

#include <string>

namespace tg {

class NoticeWindow : public ui::Window {
public:
    // The setting its check box keeps: "Warning" or "WarningHelp".
    const std::string& settingName() const { return settingName_; }
    // Whether the notice is to be shown: its check box chkWarning.
    bool wanted();
    // Shows the notice modally when it is wanted; returns once it is dismissed.
    void showIfWanted();

    // A press anywhere but on the check box.
    void Label4MouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    // Stores the check box, then closes the notice.
    void dismissNotice();

protected:
    NoticeWindow(ui::Application& app, std::string className, SettingsStore& store, std::string settingName);
    // The full window guard (safety/window_guards.cpp).
    bool filterMessage(ui::WindowMessage& message) override;

private:
    SettingsStore& store_;
    std::string settingName_;
};

class TForm3 : public NoticeWindow {
public:
    TForm3(ui::Application& app, SettingsStore& store) : NoticeWindow(app, "TForm3", store, "Warning") {}
};

class TForm4 : public NoticeWindow {
public:
    TForm4(ui::Application& app, SettingsStore& store) : NoticeWindow(app, "TForm4", store, "WarningHelp") {}
};

// The notice of that class ("TForm3", "TForm4"); an error naming it when it was not created.
NoticeWindow& findNotice(ui::Application& app, const std::string& className);

} // namespace tg
