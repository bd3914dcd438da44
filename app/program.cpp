#include "app/program.h"

#include "app/main_window.h"
#include "feedback/endings.h"
#include "halloffame/initials_window.h"
#include "safety/notices.h"
#include "settings/first_start.h"
#include "settings/options_window.h"
#include "settings/store_recovery.h"
#include "store/settings_store.h"
#include "ui/application.h"

#include <exception>
#include <string>
#include <vector>

namespace tg {

namespace {
const std::string applicationTitle = "Tilegrove";
}

int runProgram(const ProgramServices& services)
{
    SettingsStore store(services.settingsFile);
    ui::Application app(services.backend, services.clock);
    app.setTitle(applicationTitle);
    if (services.started)
        services.started(app);
    SystemKeys& systemKeys = *services.systemKeys;
    // What the parent is told once the game shows: a damaged store set aside,
    // the last session's choices not saved.
    std::vector<std::string> notices;
    // An error while the windows are built ends the program after telling the user.
    // A window after the main one may fail once the display is switched and the
    // keys are locked: both are given back first, as a normal end would.
    const auto failedStart = [&](const std::string& message) {
        if (auto* main = dynamic_cast<TForm1*>(app.mainWindow()))
            services.backend.changeDisplayMode(main->savedDisplayMode);
        systemKeys.setSystemKeysLocked(false);
        app.messageBox(message);
        return exitStartFailed;
    };
    try {
        if (auto setAside = setAsideDamagedStore(store, services.clock.calendarSeconds()))
            notices.push_back(*setAside);
        prepareUserSettings(store, services.installFolder);
        TForm1& main = app.createWindow<TForm1>(store, services.sound, systemKeys, *services.shell, services.picturesFolder);
        app.createWindow<TForm2>(main, store, systemKeys);
        app.createWindow<TForm5>(main);
        app.createWindow<TForm3>(store);
        app.createWindow<TForm12>(main);
        app.createWindow<TForm11>(main);
        app.createWindow<TForm13>(main);
        app.createWindow<TForm14>(main);
        app.createWindow<TForm15>(main);
        app.createWindow<TForm16>(main);
        app.createWindow<TForm4>(store);
        app.createWindow<TForm17>(main);
        app.createWindow<TForm18>(main);
    } catch (const SettingValueError& error) {
        return failedStart(withMendingAdvice(error, store.file(), services.installFolder));
    } catch (const std::exception& error) {
        return failedStart(error.what());
    }
    if (auto unsaved = takeUnsavedSessionNote(store))
        notices.push_back(*unsaved);
    app.mainWindow()->show();
    for (const std::string& notice : notices)
        app.messageBox(notice);
    // The session may have ended while a notice showed: the shutdown has run.
    if (!app.terminated())
        app.run();
    return 0;
}

} // namespace tg
