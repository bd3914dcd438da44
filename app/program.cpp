#include "app/program.h"

#include "app/main_window.h"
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
        app.createWindow<TForm1>(store, services.sound);
        app.run();
    } catch (const std::exception& error) {
        // An error while the windows are built ends the program after telling the user.
        app.showError(error);
    }
    return 0;
}

} // namespace tg
