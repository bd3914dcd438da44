#pragma once
// SDL2 backend: the real screen. Implements the toolkit's backend with one
// borderless, always-on-top, full-screen-desktop window. The program's 800 x 600
// canvas fills the screen with its aspect kept, black bars beside it; the
// display's own mode is never changed, so a crash or a kill leaves it as it was.
// Everything is drawn at the screen's own resolution: text rasterised at the
// scaled size, pictures scaled with linear filtering. Only the rectangles the
// toolkit reports damaged are drawn again, into the window's kept surface, and
// only they are sent to the screen.
// Text comes from SDL2_ttf. Message boxes are drawn by the toolkit; their
// messages are also written to standard error.
#include "platform/clock.h"
#include "platform/sleep_inhibitor.h"
#include "platform/system_keys.h"
#include "text/fonts.h"
#include "text/screen_text.h"
#include "ui/backend.h"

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
#include <unordered_map>
#include <unordered_set>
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
    // Fits the canvas to the window's output size; true when the fit changed.
    bool fitCanvas();
    // Fits every auto-sized label again after the texts' scale changed.
    void refitTexts(ui::Application& app);
    ScreenRect toScreen(int x, int y, int width, int height) const { return canvas_.toScreen({x, y, width, height}); }
    // A point of the window in canvas units: where the mouse is on the canvas.
    ui::Point toCanvas(int x, int y) const { return canvas_.toCanvas(x, y); }
    // A finger on a touch screen, from SDL's event; nothing for touch pads,
    // whose positions are not the screen's (their mouse events stand for them).
    std::optional<ui::InputEvent> touchEvent(const void* sdlFingerEvent) const;
    void drawWindow(ui::Window& window);
    void drawControl(ui::Control& control, int x, int y);
    // One text of a control (slot: a caption's line, a page control's tab).
    void drawText(const ui::Control& owner, std::size_t slot, const ScreenText& text);
    // The texts of a control (screenTexts), drawn over what the control drew.
    void drawTexts(ui::Control& control, int x, int y);
    void drawPicture(const std::shared_ptr<const Graphic>& graphic, std::size_t frame, int x, int y, int width, int height);
    void fill(ui::Color color, int x, int y, int width, int height);
    void frame(ui::Color color, int x, int y, int width, int height);
    void drawRadioGlyph(bool checked, int x, int y);
    // The texture of a picture's frame at a size in screen pixels.
    SDL_Texture* textureFor(const std::shared_ptr<const Graphic>& graphic, std::size_t frame, int width, int height);
    // Notes the pictures and controls the shown windows show.
    void noteShown(const ui::Control& control);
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
    // By picture, frame and size on the screen.
    std::map<std::tuple<const Graphic*, std::size_t, int, int>, CachedTexture> pictures_;
    // The pictures drawn in the frame being presented.
    std::set<const Graphic*> drawnPictures_;
    // Each control's rasterised texts, kept with the control and the scale they
    // were made for: a change of caption or colour renders that text again,
    // nothing else. A control no longer shown gives its texts back.
    struct RenderedText {
        std::string text;
        ui::Font font;
        ui::Color color;
        double scale = 0;
        SDL_Texture* texture = nullptr;
    };
    std::unordered_map<const ui::Control*, std::vector<RenderedText>> texts_;
    std::unordered_set<const ui::Control*> shownControls_;
    static constexpr int radioGlyphSize = 13;
    // By checked state and size on the screen.
    std::map<std::pair<bool, int>, SDL_Texture*> radioGlyphs_;
    // Canvas rectangles; the first is the damaged rectangle being drawn.
    std::vector<ui::Rect> clipStack_;
    CanvasOnScreen canvas_;
    // The scale texts are measured for: the canvas's when it fills the screen
    // (see FontLibrary::measure). Known from the screen's mode before the
    // first window is laid out; should the window's output differ, the labels
    // are fitted again before the next frame.
    double textScale_ = 1.0;
    bool textScaleChanged_ = false;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    // The next present draws everything (the mode changed, the screen was lost).
    bool redrawAll_ = true;
    std::optional<std::filesystem::path> screenshotFile_;
    // The mode the program asked for; the canvas is shown the same in each.
    ui::DisplayMode displayMode_;
    bool shown_ = false;
    std::uint32_t raiseEvent_ = 0;
    // A wake-up is owed to the loop: the flag holds it even if its event is lost.
    std::uint32_t wakeEvent_ = 0;
    std::atomic<bool> wakePending_ = false;
    std::unique_ptr<KeyboardLockdown> lockdown_;
    // When the lockdown asks again for what does not hold yet: no event says
    // when another client lets the keyboard go.
    static constexpr std::uint64_t lockdownRetryMs = 250;
    std::optional<std::uint64_t> lockdownRetryAtMs_;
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
