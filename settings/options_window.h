#pragma once
// The Options window: the parent's switches for sound, keyboard, parental lock
// and Hall of Fame, the button that clears the Hall of Fame, and three
// information panels. Its radio buttons and the clear button's visibility are
// the live values of those settings; the other windows read them from here.
#include "platform/system_keys.h"
#include "store/settings_store.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/window.h"

#include <array>

namespace tg {

class TForm1;

class TForm2 : public ui::Window {
public:
    TForm2(ui::Application& app, TForm1& mainWindow, SettingsStore& store, SystemKeys& systemKeys);

    // Settings (settings/settings_io.cpp).
    void loadOptionSettings();

    void FormShow(ui::Control& sender);
    void FormHide(ui::Control& sender);
    // Shows one information panel in pnlBase, framed, and marks its link as selected.
    void showInfoPanel(ui::Panel& panel);
    void lblCCClick(ui::Control& sender);
    void lblReqClick(ui::Control& sender);
    void lblReportClick(ui::Control& sender);
    void rbKeyBoardOnClick(ui::Control& sender);
    void rbKeyBoardOffClick(ui::Control& sender);
    // While the window shows, the lockdown warning follows what the desktop says.
    void tmrLockdownTimer(ui::Control& sender);
    void rbHSOnMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void rbHSOffMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void imgDelHSMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void imgBackMouseDown(ui::Control& sender, ui::MouseButton button, ui::Point at);

    // The information links and the panels they open, in the order of the flags below.
    static constexpr std::array<const char*, 3> links{"lblCC", "lblReq", "lblReport"};
    static constexpr std::array<const char*, 3> infoPanels{"pnlCC", "pnlReq", "pnlReport"};
    // Per link: its panel is the one shown; it is drawn highlighted.
    std::array<bool, 3> linkSelected{};
    std::array<bool, 3> linkLit{};
    // The two buttons show their highlighted pictures.
    bool imgBackLit = false;
    bool imgDelHSLit = false;

protected:
    // The full window guard (safety/window_guards.cpp).
    bool filterMessage(ui::WindowMessage& message) override;

private:
    ui::HandlerTable handlers();
    // Hover highlighting (feedback/hover.cpp).
    ui::HandlerTable moveHandlers();
    void showBuildDetails();
    // lblLockdownWarning: shown while the keyboard is Off and the desktop does
    // not keep its key combinations from the game, saying why in plain words.
    void showLockdownWarning();

    TForm1& main_;
    SettingsStore& store_;
    SystemKeys& systemKeys_;
};

} // namespace tg
