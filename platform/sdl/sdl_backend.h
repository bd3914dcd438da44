#pragma once
// SDL2 backend: the real screen. Implements the toolkit's backend with one
// borderless, always-on-top, full-screen-desktop window. The program draws an
// 800 x 600 canvas that SDL scales to fill the screen with its aspect kept; the
// display's own mode is never changed, so a crash or a kill leaves it as it was.
// Text comes from SDL2_ttf. Message boxes are drawn by the toolkit; their
// messages are also written to standard error.
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/sleep_inhibitor.h"
#include "platform/system_keys.h"
#include "ui/backend.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace tg::ui {
class Control;
class Window;
} // namespace tg::ui

namespace tg {

struct Graphic;
class KeyboardLockdown;

class SdlBackend : public ui::Backend {
public:
    // Opens the window; an error when the display cannot be used.
    explicit SdlBackend(const Clock& clock);
    ~SdlBackend() override;

    std::optional<ui::InputEvent> waitEvent(std::optional<std::uint64_t> deadlineMs) override;
    void present(ui::Application& app) override;
    void messageShown(const std::string& title, const std::string& text) override;
    ui::Size textSize(const ui::Font& font, std::string_view text) override;
    void minimize() override;
    ui::DisplayMode currentDisplayMode() override;
    void changeDisplayMode(const ui::DisplayMode& mode) override;
    // The screen saver through SDL's switch (XScreenSaverSuspend on X11), the
    // suspend through a logind inhibitor.
    void setScreenSaverAllowed(bool allowed) override;
    void setSuspendAllowed(bool allowed) override;

    // The keyboard lockdown (keyboard_lockdown.h): the window grabs the
    // keyboard, or on Wayland inhibits the compositor's shortcuts, so the
    // desktop's own key combinations reach the game instead, and takes the
    // focus back whenever it loses it. Both belong to the display connection
    // and end with the process, however it ends.
    void setKeyboardLocked(bool locked);
    // Whether the desktop holds its key combinations back for the game, as the desktop says.
    KeyLockdown keyboardLockdown();
    void keyboardLockdownReported();

    // Writes the whole frame as last presented, at the window's own size, to a BMP file.
    void saveScreenshot(const std::filesystem::path& file);

    // Called once, right after the first frame is on the screen: for work the
    // user need not wait for before seeing the game (opening the sound device).
    std::function<void()> onFirstFramePresented;

    // Asks the event loop to bring the window to the front, restored if it was
    // minimised: another start of the game wants it. Safe from any thread.
    void requestRaise();
    void wake() override;

private:
    std::optional<ui::InputEvent> translate(const void* sdlEvent);
    void takeFocusBack();
    void drawWindow(ui::Window& window);
    void drawControl(ui::Control& control, int x, int y);
    void drawText(const ui::Font& font, const std::string& text, int x, int y, ui::Color color);
    void drawCaption(ui::Control& control, int x, int y, int width, int height, int alignment, bool wrap, bool centreVertically);
    void drawPicture(const std::shared_ptr<const Graphic>& graphic, std::size_t frame, int x, int y, int width, int height);
    void fill(ui::Color color, int x, int y, int width, int height);
    void frame(ui::Color color, int x, int y, int width, int height);
    SDL_Texture* radioGlyph(bool checked);
    SDL_Texture* textureFor(const std::shared_ptr<const Graphic>& graphic, std::size_t frame);
    SDL_Texture* textTexture(const ui::Font& font, const std::string& text, ui::Color color);
    void pushClip(int x, int y, int width, int height);
    void popClip();

    const Clock& clock_;
    FontLibrary fonts_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    struct CachedTexture {
        std::weak_ptr<const Graphic> owner;
        SDL_Texture* texture;
    };
    std::map<std::pair<const Graphic*, std::size_t>, CachedTexture> pictures_;
    // The pictures drawn in the frame being presented.
    std::set<const Graphic*> drawnPictures_;
    std::map<std::string, SDL_Texture*> texts_;
    static constexpr int radioGlyphSize = 13;
    std::array<SDL_Texture*, 2> radioGlyphs_{};
    std::vector<std::tuple<int, int, int, int>> clipStack_;
    std::optional<std::filesystem::path> screenshotFile_;
    ui::DisplayMode screenMode_;
    ui::DisplayMode displayMode_;
    bool shown_ = false;
    std::uint32_t raiseEvent_ = 0;
    // A wake-up is owed to the loop: the flag holds it even if its event is lost.
    std::uint32_t wakeEvent_ = 0;
    std::atomic<bool> wakePending_ = false;
    std::unique_ptr<KeyboardLockdown> lockdown_;
    // A minimise the desktop made, asked of the active window; undone unless
    // the window's standard handling minimises it in turn.
    bool minimizeRequested_ = false;
    // The program's own minimise is on its way: its event is no request.
    bool minimizing_ = false;
    SleepInhibitor sleepInhibitor_;
};

// The system-key switch of the real screen: the SDL window's keyboard lockdown.
class SdlSystemKeys : public SystemKeys {
public:
    explicit SdlSystemKeys(SdlBackend& backend) : backend_(backend) {}
    void setSystemKeysLocked(bool locked) override { backend_.setKeyboardLocked(locked); }
    KeyLockdown lockdown() override { return backend_.keyboardLockdown(); }
    void lockdownReported() override { backend_.keyboardLockdownReported(); }

private:
    SdlBackend& backend_;
};

} // namespace tg
