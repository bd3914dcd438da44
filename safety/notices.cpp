#include "safety/notices.h"

#include "app/main_window.h"
#include "platform/error.h"
#include "platform/resources.h"
#include "ui/application.h"
#include "ui/layout.h"

#include <exception>

namespace tg {

NoticeWindow::NoticeWindow(ui::Application& app, std::string className, SettingsStore& store, std::string settingName)
    : ui::Window(app, std::move(className)), store_(store), settingName_(std::move(settingName))
{
    const ui::HandlerTable handlers{
        {"Label4MouseDown", ui::Control::MouseHandler([this](ui::Control& sender, ui::MouseButton button, ui::Point at) {
             Label4MouseDown(sender, button, at);
         })},
    };
    ui::buildWindow(*this, this->className(), programLayout(this->className()), handlers, loadProgramGraphic);
    // Required: a missing or mistyped value stops the start with its name.
    RegistryKey key(store_, settingsKey);
    get<ui::CheckBox>("chkWarning").setChecked(key.readBool(settingName_), ui::Notify::No);
    key.close();
}

bool NoticeWindow::wanted()
{
    return get<ui::CheckBox>("chkWarning").checked();
}

void NoticeWindow::showIfWanted()
{
    if (wanted())
        showModal();
}

void NoticeWindow::Label4MouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    dismissNotice();
}

void NoticeWindow::dismissNotice()
{
    // A store that cannot be written must not keep the notice in front of the
    // lock for good: it closes all the same, and the error is shown after.
    std::exception_ptr failure;
    try {
        RegistryKey key(store_, settingsKey);
        key.writeBool(settingName_, wanted());
        key.close();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    close();
    if (failure)
        std::rethrow_exception(failure);
}

NoticeWindow& findNotice(ui::Application& app, const std::string& className)
{
    auto* notice = dynamic_cast<NoticeWindow*>(app.findWindow(className));
    if (!notice)
        throw Error("The notice window " + className + " has not been created");
    return *notice;
}

} // namespace tg
