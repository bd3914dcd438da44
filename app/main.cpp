// The executable: the program on the real screen, with the machine's clock and
// the user's settings store.
#include "app/command_line.h"
#include "app/installation.h"
#include "app/program.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/sdl/mixer_sound.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/session_end.h"
#include "platform/single_instance.h"
#include "platform/user_folders.h"
#include "platform/utf8_path.h"
#include "settings/build_info.h"
#include "store/settings_store.h"
#include "ui/application.h"

#include <SDL.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>

namespace {

// The folder the program runs from, where the build placed the installation relative to it.
std::filesystem::path programFolder()
{
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    return base ? tg::pathFromUtf8(base.get()) : std::filesystem::current_path();
}

// The exit code of a start that found the game already running on the same settings.
constexpr int exitAlreadyRunning = 3;

} // namespace

int main(int argc, char** argv)
{
    tg::attachToStartingTerminal();
    if (const auto answered = tg::answerCommandLine(std::span(argv, static_cast<std::size_t>(argc)), std::cout, std::cerr))
        return *answered;
    tg::SystemClock clock;
    try {
        const std::filesystem::path store = tg::SettingsStore::defaultPath();
        // Two copies on one store would each overwrite the other's settings when they end.
        tg::SingleInstance instance(store);
        if (!instance.first()) {
            instance.askRunningCopyToComeToFront();
            std::cerr << "Tilegrove is already running; bringing it to the front." << std::endl;
            return exitAlreadyRunning;
        }
        tg::SdlBackend backend(clock);
        const std::filesystem::path installFolder = tg::installationFolder(programFolder(), tg::build::dataFromProgram);
        tg::checkInstallation(installFolder);
        const auto raiseRequests = instance.listen([&backend] { backend.requestRaise(); });
        tg::MixerSound sound;
        // SDL_mixer and the driver wait for the first sound: a start that plays none maps neither.
        backend.onFirstFramePresented = [&sound] { sound.open(tg::MixerSound::Load::AtFirstSound); };
        tg::ProgramServices services{backend, clock, store, sound, installFolder};
        services.systemKeys = std::make_shared<tg::SdlSystemKeys>(backend);
        services.picturesFolder = tg::myPicturesFolder();
        tg::SessionEndWatch sessionEnd;
        services.started = [&sessionEnd](tg::ui::Application& app) {
            sessionEnd.endWith([&app] { app.dispatch(tg::ui::InputEvent{.kind = tg::ui::InputEvent::Kind::Quit}); });
        };
        // The application ends with runProgram: a session's end after it has nothing left to save.
        struct Forget {
            tg::SessionEndWatch& watch;
            ~Forget() { watch.endWith(nullptr); }
        } forget{sessionEnd};
        return tg::runProgram(services);
    } catch (const std::exception& error) {
        // No window can be drawn: the message goes to standard error. Started
        // from a desktop menu nobody reads that, so SDL's own box is the last resort.
        std::cerr << "Tilegrove: " << error.what() << std::endl;
        if (!tg::standardErrorIsTerminal())
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tilegrove", error.what(), nullptr);
        return tg::exitStartFailed;
    }
}
