// The Options window and the main window's command that opens it.
#include "settings/options_window.h"

#include "app/main_window.h"
#include "platform/resources.h"
#include "settings/build_info.h"
#include "ui/application.h"

#include <string>

namespace tg {

namespace {

// Runs the parent's Options window and the main window's click that opens it. The constructor
// builds the controls from a layout, binds the handlers by name and then loads the stored settings
// into those controls. From then on the controls hold the live choices: the keyboard and Hall of
// Fame clicks act on the system keys or the main window at once, and no handler here touches the
// store directly. Showing the window starts a timer that keeps the lockdown warning current, and
// hiding it stops the timer.
constexpr int delHSPicture = 105;
constexpr int backPicture = 101;

// pnlBase is one pixel larger than its panel all round: it shows as a black frame.
void frameInfoPanel(ui::Panel& base, const ui::Panel& panel)
{
    // Only the height follows the panel, one pixel above and one below: a panel 150 high gives a
    // base 152 high. The base keeps its width.
    base.setSize({base.width(), panel.height() + 2});
}

// What the parent is told next to the Keyboard switch while it is Off and the lockdown is not in force.
const char* lockdownWarning(KeyLockdown state)
{
    switch (state) {
    case KeyLockdown::Refused:
        return "The keyboard is not locked now: the desktop refused to keep its own key combinations away from the game, "
               "or took them back (on GNOME with Super+Escape). A child can use them to leave the game. See Help.";
    case KeyLockdown::NotOffered:
        return "The keyboard cannot be fully locked on this desktop: it does not let a game keep its own key "
               "combinations away, so a child can still use them to leave the game.";
    case KeyLockdown::FocusLost:
        return "The keyboard lock was broken: while a child played, a key combination or another program took the "
               "game out of the way. The game came back where the desktop allowed it.";
    case KeyLockdown::InForce:
        break;
    }
    return "";
}

// Changes a copy of the control's font and sets it back whole, so its other font properties stay
// as they were.
void setFontColor(ui::Control& control, ui::Color color)
{
    ui::Font font = control.font();
    font.color = color;
    control.setFont(font);
}

} // namespace

TForm2::TForm2(ui::Application& app, TForm1& mainWindow, SettingsStore& store, SystemKeys& systemKeys)
    : ui::Window(app, "TForm2"), main_(mainWindow), store_(store), systemKeys_(systemKeys)
{
    // Must come first: the steps below look controls up by name, and loadOptionSettings checks
    // radio buttons that have to exist by then.
    ui::buildWindow(*this, "TForm2", programLayout("TForm2"), handlers(), loadProgramGraphic);
    showBuildDetails();
    loadOptionSettings();
    frameInfoPanel(get<ui::Panel>("pnlBase"), get<ui::Panel>("pnlAbout"));
    // Both buttons start dark; Back to the Fun shows its normal picture whatever the layout gave it.
    imgBackLit = false;
    imgDelHSLit = false;
    get<ui::Picture>("imgBack").setGraphic(loadProgramGraphic("BITMAP", backPicture));
}

// The handlers capture this window's pointer, so the table must not be used after the window is
// gone.
ui::HandlerTable TForm2::handlers()
{
    const auto mouse = [this](void (TForm2::*handler)(ui::Control&, ui::MouseButton, ui::Point)) {
        return ui::Control::MouseHandler(
            [this, handler](ui::Control& sender, ui::MouseButton button, ui::Point at) { (this->*handler)(sender, button, at); });
    };
    const auto notify = [this](void (TForm2::*handler)(ui::Control&)) {
        return ui::Control::NotifyHandler([this, handler](ui::Control& sender) { (this->*handler)(sender); });
    };
    ui::HandlerTable table{
        {"FormShow", notify(&TForm2::FormShow)},
        {"FormHide", notify(&TForm2::FormHide)},
        {"tmrLockdownTimer", notify(&TForm2::tmrLockdownTimer)},
        {"lblCCClick", notify(&TForm2::lblCCClick)},
        {"lblReqClick", notify(&TForm2::lblReqClick)},
        {"lblReportClick", notify(&TForm2::lblReportClick)},
        {"rbKeyBoardOnClick", notify(&TForm2::rbKeyBoardOnClick)},
        {"rbKeyBoardOffClick", notify(&TForm2::rbKeyBoardOffClick)},
        {"rbHSOnMouseDown", mouse(&TForm2::rbHSOnMouseDown)},
        {"rbHSOffMouseDown", mouse(&TForm2::rbHSOffMouseDown)},
        {"imgDelHSMouseDown", mouse(&TForm2::imgDelHSMouseDown)},
        {"imgBackMouseDown", mouse(&TForm2::imgBackMouseDown)},
    };
    table.merge(moveHandlers());
    return table;
}

void TForm2::showBuildDetails()
{
    get<ui::Label>("lblVersion").setCaption(std::string("Tilegrove v. ") + build::version);
    get<ui::Label>("lblServiceAddress").setCaption(build::customerServiceAddress);
    get<ui::Label>("lblHelpAddress").setCaption(build::technicalHelpAddress);
    get<ui::Label>("Label20").setCaption(build::systemRequirement);
}

void TForm2::FormShow(ui::Control&)
{
    // Each showing starts from the same state, whatever was open last time: no link selected or
    // lit, and pnlAbout, which has no link, in the frame.
    for (const char* panel : infoPanels)
        get<ui::Panel>(panel).setVisible(false);
    linkLit.fill(false);
    linkSelected.fill(false);
    for (const char* link : links)
        setFontColor(get<ui::Label>(link), ui::colors::black);
    auto& about = get<ui::Panel>("pnlAbout");
    frameInfoPanel(get<ui::Panel>("pnlBase"), about);
    about.setVisible(true);
    showLockdownWarning();
    get<ui::Timer>("tmrLockdown").setEnabled(true);
}

// Undoes FormShow's timer start, so the lockdown is polled only while the window shows, and tells
// systemKeys_ that its state has been reported.
void TForm2::FormHide(ui::Control&)
{
    get<ui::Timer>("tmrLockdown").setEnabled(false);
    systemKeys_.lockdownReported();
}

void TForm2::tmrLockdownTimer(ui::Control&)
{
    showLockdownWarning();
}

void TForm2::showLockdownWarning()
{
    auto& warning = get<ui::Label>("lblLockdownWarning");
    // With the keyboard On there is nothing to warn of, so this counts as InForce and systemKeys_
    // is not asked.
    const KeyLockdown state = get<ui::RadioButton>("rbKeyBoardOff").checked() ? systemKeys_.lockdown() : KeyLockdown::InForce;
    if (state != KeyLockdown::InForce)
        warning.setCaption(lockdownWarning(state));
    warning.setVisible(state != KeyLockdown::InForce);
}

void TForm2::showInfoPanel(ui::Panel& panel)
{
    // At most one flag ends up set, matched by name: pnlReq gives false, true, false.
    for (std::size_t i = 0; i < infoPanels.size(); ++i)
        linkSelected[i] = panel.name() == infoPanels[i];
    // Hides whatever else pnlBase holds, pnlAbout included if it is there, and not just the other
    // two linked panels.
    for (auto& child : get<ui::Panel>("pnlBase").children())
        if (child.get() != &panel)
            child->setVisible(false);
    frameInfoPanel(get<ui::Panel>("pnlBase"), panel);
    panel.setVisible(true);
}

void TForm2::lblCCClick(ui::Control&)
{
    showInfoPanel(get<ui::Panel>("pnlCC"));
}

void TForm2::lblReqClick(ui::Control&)
{
    showInfoPanel(get<ui::Panel>("pnlReq"));
}

void TForm2::lblReportClick(ui::Control&)
{
    showInfoPanel(get<ui::Panel>("pnlReport"));
}

void TForm2::rbKeyBoardOnClick(ui::Control&)
{
    systemKeys_.setSystemKeysLocked(false);
    get<ui::Label>("lblWarningKeyboard").setVisible(true);
    showLockdownWarning();
}

void TForm2::rbKeyBoardOffClick(ui::Control&)
{
    // The lock is requested before the warning is refreshed, so that lockdown() is asked after the
    // request and a refusal can show at once.
    systemKeys_.setSystemKeysLocked(true);
    get<ui::Label>("lblWarningKeyboard").setVisible(false);
    showLockdownWarning();
}

void TForm2::rbHSOnMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    // Acts on the press of any mouse button. imgHall follows at once, while the stored value waits
    // for saveSettings, which reads this radio button.
    get<ui::RadioButton>("rbHSOn").setChecked(true, ui::Notify::No);
    main_.get<ui::Picture>("imgHall").setVisible(true);
}

void TForm2::rbHSOffMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    get<ui::RadioButton>("rbHSOff").setChecked(true, ui::Notify::No);
    main_.get<ui::Picture>("imgHall").setVisible(false);
}

void TForm2::imgDelHSMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    main_.playPickSound();
    main_.clearHallOfFame();
    auto& button = get<ui::Picture>("imgDelHS");
    // Shown again it must not come back highlighted.
    if (imgDelHSLit) {
        button.setGraphic(loadProgramGraphic("BITMAP", delHSPicture));
        imgDelHSLit = false;
    }
    // The hidden button is itself a setting: saveSettings stores its visibility as "DelHS", so it
    // stays hidden at the next start unless something shows it again first.
    button.setVisible(false);
}

void TForm2::imgBackMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    main_.playPickSound();
    main_.newGame();
    close();
}

void TForm1::imgOptionsMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    setLockInstruction("You have selected OPTIONS.  Click the numbers in order from low to high to finish:");
    // A failed lock returns before resetGame, so the game in progress is left alone.
    if (!passParentalLock())
        return;
    showCardNamesNotice();
    // The session may end while the notice is up; the Options window must not open then.
    if (app().terminated())
        return;
    resetGame();
    optionsWindow().showModal();
    // A session that ended while the window showed has closed the main window: nothing is dealt then.
    if (app().terminated())
        return;
    // Runs however the Options window was closed, since resetGame above has already ended the
    // earlier game.
    newGame();
    // Another set, or the names switched on: read while the parent is still here.
    checkCardNames();
}

} // namespace tg
