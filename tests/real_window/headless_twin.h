// The installed program run a second time, headless, on a copy of the real
// run's settings store (which the real run left with its installation folder):
// the checkers ask this twin where controls lie and what they show, and
// compare that with the real window's pixels.
#pragma once

#include "app/program.h"
#include "platform/headless/headless_backend.h"
#include "store/settings_store.h"
#include "ui/application.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace tg::checks {

class HeadlessTwin {
public:
    // checker names the copy of the store, removed again with the twin. With
    // a screen size the twin measures its texts as the real program does on
    // that screen (HeadlessBackend).
    explicit HeadlessTwin(const std::string& checker, std::optional<ui::Size> screen = std::nullopt)
        : backend_(clock_, screen),
          copy_(std::filesystem::temp_directory_path() / (checker + "-" + std::to_string(getpid()) + ".db"))
    {
        // A copy: this second run must not save over what the real one saves.
        std::filesystem::copy_file(SettingsStore::defaultPath(), copy_, std::filesystem::copy_options::overwrite_existing);
        backend_.start([this] {
            runProgram({backend_, clock_, copy_, sound_, {}, [this](ui::Application& started) { app_ = &started; }});
        });
    }
    ~HeadlessTwin()
    {
        backend_.stop();
        std::filesystem::remove(copy_);
    }
    HeadlessTwin(const HeadlessTwin&) = delete;
    HeadlessTwin& operator=(const HeadlessTwin&) = delete;

    // The started program; null, after saying why on standard error, when it did not start.
    ui::Application* app()
    {
        if (!backend_.ended() && app_ && app_->mainWindow())
            return app_;
        std::cerr << "the program did not start\n";
        for (const auto& box : backend_.messageBoxes())
            std::cerr << "  " << box.text << '\n';
        return nullptr;
    }

    HeadlessBackend& backend() { return backend_; }

private:
    VirtualClock clock_;
    HeadlessBackend backend_;
    RecordingSound sound_;
    std::filesystem::path copy_;
    ui::Application* app_ = nullptr;
};

} // namespace tg::checks
