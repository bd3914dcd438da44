#include "platform/sdl/sdl_backend.h"

#include "images/graphic.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/keyboard_lockdown.h"
#include "platform/screen_saver.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace tg {

namespace {

ui::MouseButton buttonOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return ui::MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return ui::MouseButton::Middle;
    default:
        return ui::MouseButton::Left;
    }
}

ui::InputEvent message(ui::MessageKind kind, int key = 0)
{
    ui::InputEvent event{.kind = ui::InputEvent::Kind::Message};
    event.message.kind = kind;
    event.message.key = key;
    return event;
}

} // namespace

SdlBackend::SdlBackend(const Clock& clock) : clock_(clock)
{
    // The software renderer starts fast and small and is plenty for a 2-D board;
    // it draws into the window's own surface, which keeps the frame between
    // presents, so only what changed is drawn again.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The game alone lets the screen saver start; only a parent's window keeps it away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // While the keyboard is grabbed, alt+Tab must not leave the game either.
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    keepSdlFromLaunchingABus();
    const auto videoDriver = chooseVideoDriver();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw Error(std::string("The display could not be opened: ") + SDL_GetError());
    // With no display SDL falls back to drawing nowhere; a game nobody can see must not run on.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        SDL_Quit();
        throw Error("No display was found to show the game on (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        throw Error(std::string("The display mode could not be read: ") + SDL_GetError());
    displayMode_ = {desktop.w, desktop.h, static_cast<int>(SDL_BITSPERPIXEL(desktop.format)), desktop.refresh_rate};
    textScale_ = CanvasOnScreen::fillingScale(desktop.w, desktop.h);
    // Hidden until the first frame is ready, so a failed start shows no empty window.
    const Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow("Tilegrove", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, ui::Application::screenSize.width,
                               ui::Application::screenSize.height, flags);
    if (!window_)
        throw Error(std::string("The game window could not be created: ") + SDL_GetError());
    lockdown_ = makeKeyboardLockdown(window_, videoDriver);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_)
        throw Error(std::string("The game window cannot be drawn: ") + SDL_GetError());
    // Every fill is opaque: blending it would give the same pixels at 30 times
    // the cost in software (6 ms against 0.2 for the whole canvas).
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    raiseEvent_ = SDL_RegisterEvents(1);
    if (raiseEvent_ == static_cast<Uint32>(-1))
        throw Error(std::string("The game window cannot be brought to the front on request: ") + SDL_GetError());
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ == static_cast<Uint32>(-1))
        throw Error(std::string("The game's loop cannot be woken by its workers: ") + SDL_GetError());
    if (const char* file = std::getenv("TILEGROVE_SCREENSHOT"))
        screenshotFile_ = file;
}

SdlBackend::~SdlBackend()
{
    for (auto& [key, cached] : pictures_)
        SDL_DestroyTexture(cached.texture);
    for (auto& [control, texts] : texts_)
        for (auto& text : texts)
            SDL_DestroyTexture(text.texture);
    for (auto& [key, glyph] : radioGlyphs_)
        SDL_DestroyTexture(glyph);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    // The lockdown's Wayland objects live on SDL's connection.
    lockdown_.reset();
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_Quit();
}

std::optional<ui::InputEvent> SdlBackend::waitEvent(std::optional<std::uint64_t> deadlineMs)
{
    // The desktop's minimise was refused by the window it was asked of.
    if (std::exchange(minimizeRequested_, false)) {
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
    for (;;) {
        if (wakePending_.exchange(false))
            return ui::InputEvent{.kind = ui::InputEvent::Kind::Wake};
        // The lockdown asks again at its own pace while what it asked for does not hold.
        const std::uint64_t now = clock_.monotonicMs();
        if (lockdownRetryAtMs_ && now >= *lockdownRetryAtMs_) {
            lockdownRetryAtMs_.reset();
            lockdown_->retry();
        }
        if (!lockdown_->wantsRetry())
            lockdownRetryAtMs_.reset();
        else if (!lockdownRetryAtMs_)
            lockdownRetryAtMs_ = now + lockdownRetryMs;
        std::optional<std::uint64_t> wakeAtMs = deadlineMs;
        if (lockdownRetryAtMs_ && (!wakeAtMs || *lockdownRetryAtMs_ < *wakeAtMs))
            wakeAtMs = lockdownRetryAtMs_;
        SDL_Event event;
        int got = 0;
        if (!wakeAtMs) {
            got = SDL_WaitEvent(&event);
        } else if (now >= *wakeAtMs) {
            got = SDL_PollEvent(&event);
        } else {
            got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint64_t>(*wakeAtMs - now, 60'000)));
        }
        if (got) {
            if (auto translated = translate(&event))
                return translated;
            continue;
        }
        if (deadlineMs && clock_.monotonicMs() >= *deadlineMs)
            return std::nullopt;
    }
}

std::optional<ui::InputEvent> SdlBackend::translate(const void* raw)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    if (event.type == raiseEvent_) {
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0)
            SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
        return std::nullopt;
    }
    switch (event.type) {
    case SDL_QUIT:
        return ui::InputEvent{.kind = ui::InputEvent::Kind::Quit};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL makes mouse events of a touch as well: the finger's own events act for it.
        if (event.button.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        return ui::InputEvent{.kind = event.type == SDL_MOUSEBUTTONDOWN ? ui::InputEvent::Kind::MouseDown : ui::InputEvent::Kind::MouseUp,
                              .at = toCanvas(event.button.x, event.button.y),
                              .button = buttonOf(event.button.button)};
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        return ui::InputEvent{.kind = ui::InputEvent::Kind::MouseMove, .at = toCanvas(event.motion.x, event.motion.y)};
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return touchEvent(&event.tfinger);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool system = (event.key.keysym.mod & KMOD_ALT) != 0 || event.key.keysym.sym == SDLK_F10;
        if (event.type == SDL_KEYDOWN)
            return message(system ? ui::MessageKind::SysKeyDown : ui::MessageKind::KeyDown, event.key.keysym.sym);
        return message(system ? ui::MessageKind::SysKeyUp : ui::MessageKind::KeyUp, event.key.keysym.sym);
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return message(ui::MessageKind::Close);
        case SDL_WINDOWEVENT_MINIMIZED:
            // Our own minimise has been asked already.
            if (std::exchange(minimizing_, false))
                return std::nullopt;
            minimizeRequested_ = true;
            return message(ui::MessageKind::Minimize);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            lockdown_->focusGained();
            return std::nullopt;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            lockdown_->focusLost();
            if (lockdown_->locked())
                takeFocusBack();
            return std::nullopt;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            return ui::InputEvent{.kind = ui::InputEvent::Kind::Expose};
        default:
            return std::nullopt;
        }
    case SDL_SYSWMEVENT:
        lockdown_->windowSystemEvent(*event.syswm.msg);
        return std::nullopt;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        return ui::InputEvent{.kind = ui::InputEvent::Kind::Expose};
    default:
        return std::nullopt;
    }
}

bool SdlBackend::fitCanvas()
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // The canvas fills the screen with its aspect kept, centred, in whatever
    // mode the program is: the screen's own before the switch (a failed
    // start's message box) and after the restore (a failed save's) as well.
    const CanvasOnScreen canvas = CanvasOnScreen::fit(width, height);
    if (const double textScale = CanvasOnScreen::fillingScale(width, height); textScale != textScale_) {
        textScale_ = textScale;
        textScaleChanged_ = true;
    }
    if (width == outputWidth_ && height == outputHeight_ && canvas == canvas_)
        return false;
    outputWidth_ = width;
    outputHeight_ = height;
    canvas_ = canvas;
    return true;
}

void SdlBackend::refitTexts(ui::Application& app)
{
    const std::function<void(ui::Control&)> refit = [&](ui::Control& control) {
        if (auto* label = dynamic_cast<ui::Label*>(&control))
            label->fitToCaption();
        for (auto& child : control.children())
            refit(*child);
    };
    for (const auto& window : app.windows())
        refit(*window);
    // Message boxes are shown without being among the program's windows.
    for (ui::Window* window : app.stacking())
        if (std::none_of(app.windows().begin(), app.windows().end(), [&](const auto& owned) { return owned.get() == window; }))
            refit(*window);
}

std::optional<ui::InputEvent> SdlBackend::touchEvent(const void* raw) const
{
    const SDL_TouchFingerEvent& finger = *static_cast<const SDL_TouchFingerEvent*>(raw);
    if (SDL_GetTouchDeviceType(finger.touchId) != SDL_TOUCH_DEVICE_DIRECT)
        return std::nullopt;
    // Positions are fractions of the window: of its size on Wayland, of its
    // size less one through X (as measured under mutter and Xwayland).
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const int edge = std::string_view(SDL_GetCurrentVideoDriver()) == "x11" ? 1 : 0;
    const auto kind = finger.type == SDL_FINGERDOWN ? ui::InputEvent::Kind::TouchDown
                      : finger.type == SDL_FINGERUP ? ui::InputEvent::Kind::TouchUp
                                                    : ui::InputEvent::Kind::TouchMove;
    // SDL 2 reports no contact size, so a palm is known here only as the
    // fingers it lands with (the toolkit voids a touch of three or more).
    return ui::InputEvent{.kind = kind,
                          .at = toCanvas(static_cast<int>(std::lround(finger.x * static_cast<double>(width - edge))),
                                         static_cast<int>(std::lround(finger.y * static_cast<double>(height - edge)))),
                          .finger = static_cast<std::int64_t>(finger.fingerId)};
}

void SdlBackend::noteShown(const ui::Control& control)
{
    if (!control.visible())
        return;
    shownControls_.insert(&control);
    if (const auto* picture = dynamic_cast<const ui::Picture*>(&control); picture && picture->graphic())
        drawnPictures_.insert(picture->graphic().get());
    for (const auto& child : control.children())
        noteShown(*child);
}

void SdlBackend::present(ui::Application& app)
{
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
        // Mapped now (SDL waits for it): the lockdown's permission goes out
        // before the first frame is drawn, and the answer comes meanwhile.
        lockdown_->shown();
    }
    const bool fitChanged = fitCanvas();
    if (std::exchange(textScaleChanged_, false))
        refitTexts(app);
    const bool everything = fitChanged || std::exchange(redrawAll_, false) || app.everythingDamaged();
    const ui::Rect canvas{0, 0, ui::Application::screenSize.width, ui::Application::screenSize.height};
    const std::vector<ui::Rect> areas = everything ? std::vector<ui::Rect>{canvas} : app.damagedRects();
    std::vector<SDL_Rect> updated;
    if (everything) {
        // The bars beside the canvas are black.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        updated.push_back({0, 0, outputWidth_, outputHeight_});
    }
    for (const ui::Rect& area : areas) {
        clipStack_.assign(1, area);
        const ScreenRect screen = toScreen(area.left, area.top, area.width, area.height);
        const SDL_Rect clip{screen.x, screen.y, screen.w, screen.h};
        SDL_RenderSetClipRect(renderer_, &clip);
        for (ui::Window* window : app.stacking())
            if (window->screenBounds().intersects(area))
                drawWindow(*window);
        if (!everything)
            updated.push_back(clip);
    }
    clipStack_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Pictures no longer on the screen (their window hidden, their control's
    // picture replaced) give their textures back; an animation keeps every frame's while it shows.
    // So do the texts of controls no longer shown, or gone.
    drawnPictures_.clear();
    shownControls_.clear();
    for (ui::Window* window : app.stacking())
        noteShown(*window);
    std::erase_if(texts_, [this](auto& entry) {
        if (shownControls_.contains(entry.first))
            return false;
        for (auto& text : entry.second)
            SDL_DestroyTexture(text.texture);
        return true;
    });
    std::erase_if(pictures_, [this](auto& entry) {
        if (!entry.second.owner.expired() && drawnPictures_.contains(std::get<0>(entry.first)))
            return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
    if (screenshotFile_)
        saveScreenshot(*screenshotFile_);
    // The window's surface is the frame: only the rectangles drawn again go to the screen.
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateWindowSurfaceRects(window_, updated.data(), static_cast<int>(updated.size())) != 0)
        redrawAll_ = true;
    if (auto firstFrame = std::exchange(onFirstFramePresented, nullptr))
        firstFrame();
}

void SdlBackend::requestRaise()
{
    // Only the loop's thread may touch the window; SDL_PushEvent is safe from any thread and wakes the loop.
    SDL_Event event{};
    event.type = raiseEvent_;
    if (SDL_PushEvent(&event) < 0)
        throw Error(std::string("The request to bring the game window to the front was lost: ") + SDL_GetError());
}

void SdlBackend::wake()
{
    // The event only ends a wait: the flag, read first in waitEvent, is the wake-up itself.
    wakePending_ = true;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
}

void SdlBackend::saveScreenshot(const std::filesystem::path& file)
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0) {
        const auto partial = file.string() + ".part";
        if (SDL_SaveBMP(surface, partial.c_str()) == 0)
            std::filesystem::rename(partial, file);
    }
    SDL_FreeSurface(surface);
}

void SdlBackend::messageShown(const std::string& title, const std::string& text)
{
    // Started from a terminal, or with its output kept by the session, the message is on record.
    std::cerr << title << ": " << text << std::endl;
}

ui::Size SdlBackend::textSize(const ui::Font& font, std::string_view text)
{
    return fonts_.measure(font, text, textScale_);
}

void SdlBackend::minimize()
{
    minimizeRequested_ = false;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0)
        return;
    minimizing_ = true;
    SDL_MinimizeWindow(window_);
}

void SdlBackend::setScreenSaverAllowed(bool allowed)
{
    if (allowed) {
        SDL_EnableScreenSaver();
        resumeScreenSaver(window_);
    } else {
        SDL_DisableScreenSaver();
    }
}

void SdlBackend::setSuspendAllowed(bool allowed)
{
    if (allowed)
        sleepInhibitor_.release();
    else
        sleepInhibitor_.hold();
}

void SdlBackend::setKeyboardLocked(bool locked)
{
    lockdown_->setLocked(locked);
}

KeyLockdown SdlBackend::keyboardLockdown()
{
    return lockdown_->state();
}

void SdlBackend::keyboardLockdownReported()
{
    lockdown_->reported();
}

void SdlBackend::takeFocusBack()
{
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0)
        SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
}

ui::DisplayMode SdlBackend::currentDisplayMode()
{
    return displayMode_;
}

void SdlBackend::changeDisplayMode(const ui::DisplayMode& mode)
{
    // Only recorded: the canvas fills the screen in every mode (fitCanvas).
    if (mode.width <= 0 || mode.height <= 0)
        return;
    displayMode_ = mode;
}

void SdlBackend::pushClip(int x, int y, int width, int height)
{
    const ui::Rect clip = clipStack_.back().intersected({x, y, width, height});
    clipStack_.push_back(clip);
    const ScreenRect screen = toScreen(clip.left, clip.top, clip.width, clip.height);
    const SDL_Rect rect{screen.x, screen.y, screen.w, screen.h};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlBackend::popClip()
{
    clipStack_.pop_back();
    const ui::Rect& clip = clipStack_.back();
    const ScreenRect screen = toScreen(clip.left, clip.top, clip.width, clip.height);
    const SDL_Rect rect{screen.x, screen.y, screen.w, screen.h};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlBackend::fill(ui::Color color, int x, int y, int width, int height)
{
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(color.red()), static_cast<Uint8>(color.green()),
                           static_cast<Uint8>(color.blue()), 255);
    const ScreenRect screen = toScreen(x, y, width, height);
    const SDL_Rect rect{screen.x, screen.y, screen.w, screen.h};
    SDL_RenderFillRect(renderer_, &rect);
}

void SdlBackend::frame(ui::Color color, int x, int y, int width, int height)
{
    // Four filled edges one canvas unit wide: as thick as the screen's scale makes a unit.
    fill(color, x, y, width, 1);
    fill(color, x, y + height - 1, width, 1);
    fill(color, x, y, 1, height);
    fill(color, x + width - 1, y, 1, height);
}

void SdlBackend::drawRadioGlyph(bool checked, int x, int y)
{
    const ScreenRect screen = toScreen(x, y, radioGlyphSize, radioGlyphSize);
    const int size = std::max(1, screen.w);
    SDL_Texture*& texture = radioGlyphs_[{checked, size}];
    if (!texture) {
        // Drawn at its size on the screen with soft edges, so it is round and sharp at any scale.
        const double unit = static_cast<double>(size) / radioGlyphSize;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
        const double centre = (size - 1) / 2.0;
        for (int py = 0; py < size; ++py) {
            for (int px = 0; px < size; ++px) {
                const double distance = std::hypot(px - centre, py - centre);
                const auto coverage = [&](double radius) { return std::clamp(radius * unit + 0.5 - distance, 0.0, 1.0); };
                const double ring = coverage(6.0);
                const double face = coverage(5.0);
                const double dot = checked ? coverage(2.5) : 0.0;
                const double grey = 128 * (1 - face) + 255 * face * (1 - dot);
                const auto level = static_cast<std::uint32_t>(std::lround(grey));
                const auto alpha = static_cast<std::uint32_t>(std::lround(255 * ring));
                pixels[static_cast<std::size_t>(py * size + px)] = (alpha << 24) | (level << 16) | (level << 8) | level;
            }
        }
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
        if (!texture)
            return;
        SDL_UpdateTexture(texture, nullptr, pixels.data(), size * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    const SDL_Rect target{screen.x, screen.y, size, size};
    SDL_RenderCopy(renderer_, texture, nullptr, &target);
}

void SdlBackend::drawText(const ui::Control& owner, std::size_t slot, const ScreenText& text)
{
    auto& texts = texts_[&owner];
    if (texts.size() <= slot)
        texts.resize(slot + 1);
    RenderedText& rendered = texts[slot];
    const double scale = canvas_.scale;
    if (!rendered.texture || rendered.text != text.text || rendered.font != text.font || rendered.color != text.color ||
        rendered.scale != scale) {
        SDL_DestroyTexture(rendered.texture);
        rendered = {text.text, text.font, text.color, scale, nullptr};
        SDL_Surface* surface = nullptr;
        try {
            surface = fonts_.render(text.font, scale, text.text, text.color);
        } catch (const Error& error) {
            throw Error(std::string(error.what()) + " (" + owner.name() + ")");
        }
        rendered.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (!rendered.texture)
            throw Error("The text \"" + text.text + "\" of " + owner.name() + " could not be drawn: " + SDL_GetError());
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(rendered.texture, nullptr, nullptr, &width, &height);
    // Drawn at its own size: the letters land on the screen's pixels as rasterised.
    const SDL_Rect target{text.x, text.y, width, height};
    SDL_RenderCopy(renderer_, rendered.texture, nullptr, &target);
}

void SdlBackend::drawTexts(ui::Control& control, int x, int y)
{
    const auto texts = screenTexts(control, x, y, canvas_, fonts_, *this);
    for (std::size_t i = 0; i < texts.size(); ++i)
        drawText(control, i, texts[i]);
    // Lines a shorter caption no longer has give their textures back.
    if (auto found = texts_.find(&control); found != texts_.end() && found->second.size() > texts.size()) {
        for (std::size_t i = texts.size(); i < found->second.size(); ++i)
            SDL_DestroyTexture(found->second[i].texture);
        found->second.resize(texts.size());
    }
}

SDL_Texture* SdlBackend::textureFor(const std::shared_ptr<const Graphic>& graphic, std::size_t frameIndex, int width, int height)
{
    drawnPictures_.insert(graphic.get());
    const auto key = std::make_tuple(graphic.get(), frameIndex, width, height);
    if (auto found = pictures_.find(key); found != pictures_.end()) {
        if (found->second.owner.lock() == graphic)
            return found->second.texture;
        SDL_DestroyTexture(found->second.texture);
        pictures_.erase(found);
    }
    auto* pixels = const_cast<std::uint32_t*>(graphic->frames[frameIndex].pixels.data());
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, graphic->width, graphic->height, 32, graphic->width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* scaled = source && (width != graphic->width || height != graphic->height)
                              ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                              : nullptr;
    // Scaled once with linear filtering, then copied pixel for pixel at each drawing.
    if (scaled && SDL_SoftStretchLinear(source, nullptr, scaled, nullptr) != 0) {
        SDL_FreeSurface(scaled);
        scaled = nullptr;
    }
    SDL_Surface* shown = scaled ? scaled : source;
    SDL_Texture* texture = shown && shown->w == width && shown->h == height
                               ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height)
                               : nullptr;
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, shown->pixels, shown->pitch);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        pictures_.emplace(key, CachedTexture{graphic, texture});
    }
    SDL_FreeSurface(scaled);
    SDL_FreeSurface(source);
    return texture;
}

void SdlBackend::drawPicture(const std::shared_ptr<const Graphic>& graphic, std::size_t frameIndex, int x, int y, int width, int height)
{
    if (!graphic || graphic->frames.empty() || frameIndex >= graphic->frames.size())
        return;
    const ScreenRect screen = toScreen(x, y, width, height);
    if (screen.w <= 0 || screen.h <= 0)
        return;
    // A still picture is kept scaled to its size on the screen; an animation's
    // frames are kept at their own size and scaled at each drawing, as its
    // frames scaled up would hold several times the memory.
    const bool still = graphic->frames.size() == 1;
    if (SDL_Texture* texture = textureFor(graphic, frameIndex, still ? screen.w : graphic->width, still ? screen.h : graphic->height)) {
        // Scaled with linear filtering (the texture's scale mode follows SDL_HINT_RENDER_SCALE_QUALITY).
        const SDL_Rect target{screen.x, screen.y, screen.w, screen.h};
        SDL_RenderCopy(renderer_, texture, nullptr, &target);
    }
}

void SdlBackend::drawWindow(ui::Window& window)
{
    const ui::Rect bounds = window.screenBounds();
    pushClip(bounds.left, bounds.top, bounds.width, bounds.height);
    if (!window.transparent())
        fill(window.color(), bounds.left, bounds.top, bounds.width, bounds.height);
    for (auto& child : window.children())
        drawControl(*child, bounds.left, bounds.top);
    popClip();
}

void SdlBackend::drawControl(ui::Control& control, int originX, int originY)
{
    if (!control.visible() || !control.isVisual())
        return;
    const int x = originX + control.left();
    const int y = originY + control.top();
    const int w = control.width();
    const int h = control.height();
    // Nothing of a control outside the rectangle being drawn can show.
    if (!clipStack_.back().intersects({x, y, w, h}))
        return;
    pushClip(x, y, w, h);

    if (auto* label = dynamic_cast<ui::Label*>(&control)) {
        if (!label->transparent())
            fill(label->color(), x, y, w, h);
    } else if (auto* picture = dynamic_cast<ui::Picture*>(&control)) {
        if (const auto& graphic = picture->graphic()) {
            const bool stretched = picture->stretch();
            drawPicture(graphic, picture->currentFrame(), x, y, stretched ? w : graphic->width, stretched ? h : graphic->height);
        }
    } else if (auto* shape = dynamic_cast<ui::Shape*>(&control)) {
        fill(shape->brushColor(), x, y, w, h);
        frame(shape->penColor(), x, y, w, h);
    } else if (auto* radio = dynamic_cast<ui::RadioButton*>(&control)) {
        fill(control.color(), x, y, w, h);
        const int boxX = radio->captionLeft() ? x + w - 13 : x;
        drawRadioGlyph(radio->checked(), boxX, y + h / 2 - radioGlyphSize / 2);
    } else if (auto* check = dynamic_cast<ui::CheckBox*>(&control)) {
        fill(control.color(), x, y, w, h);
        const int boxY = y + (h - 13) / 2;
        fill(ui::colors::white, x, boxY, 13, 13);
        frame(ui::Color::rgb(128, 128, 128), x, boxY, 13, 13);
        if (check->checked()) {
            // A tick of small squares, which scale without gaps.
            for (const auto& [dx, dy] : {std::pair{3, 6}, {4, 7}, {5, 8}, {6, 7}, {7, 6}, {8, 5}, {9, 4}})
                fill(ui::colors::black, x + dx, boxY + dy, 1, 2);
        }
    } else if (auto* pages = dynamic_cast<ui::PageControl*>(&control)) {
        fill(control.color(), x, y, w, h);
        const auto all = pages->pages();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const ui::Rect tab = pages->tabBounds(i);
            const bool active = all[i] == pages->activePage();
            fill(active ? all[i]->color() : control.color(), x + tab.left, y + tab.top, tab.width, tab.height);
            frame(ui::Color::rgb(128, 128, 128), x + tab.left, y + tab.top, tab.width, tab.height + (active ? 1 : 0));
        }
        frame(ui::Color::rgb(128, 128, 128), x, y + ui::PageControl::tabHeight, w, h - ui::PageControl::tabHeight);
    } else if (dynamic_cast<ui::GroupBox*>(&control)) {
        fill(control.color(), x, y, w, h);
        const int captionHeight = control.caption().empty() ? 0 : ui::lineHeight(*this, control.font());
        frame(ui::Color::rgb(128, 128, 128), x, y + captionHeight / 2, w, h - captionHeight / 2);
        // The caption interrupts the frame's top edge.
        const ui::Rect strip = groupBoxCaptionStrip(control, x, y, *this);
        fill(control.color(), strip.left, strip.top, strip.width, strip.height);
    } else {
        fill(control.color(), x, y, w, h);
    }
    drawTexts(control, x, y);

    for (auto& child : control.children())
        drawControl(*child, x, y);
    popClip();
}

} // namespace tg
