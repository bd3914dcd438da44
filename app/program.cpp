#include "app/program.h"

#include "app/main_window.h"
#include "settings/first_start.h"
#include "platform/settings_store.h"
#include "ui/application.h"

#include <exception>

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
    try {
        prepareUserSettings(store, services.programFolder);
        app.createWindow<TForm1>(store, services.sound);
    } catch (const std::exception& error) {
        // An error while the windows are built ends the program after telling the user.
        app.showError(error);
        return exitStartFailed;
    }
    app.run();
    return 0;
}

} // namespace tg
