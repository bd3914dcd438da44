#include "platform/sdl/sdl_backend.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/graphic.h"
#include "platform/sdl/keyboard_lockdown.h"
#include "platform/sdl/x11_screen_saver.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>

namespace tg {

namespace {

constexpr std::size_t textCacheLimit = 1024;
const ui::Color disabledText = ui::Color::rgb(128, 128, 128);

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

#ifdef SIGHUP
// SDL turns SIGINT and SIGTERM into a quit event; a hang-up (the session ending)
// must save the child's results the same way.
void forwardHangup(int)
{
    std::raise(SIGTERM);
}
#endif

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
    // SDL_RENDER_DRIVER in the environment still chooses another.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The game alone lets the screen saver start; only a parent's window keeps it away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // While the keyboard is grabbed, alt+Tab must not leave the game either.
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    const WaylandDesktop waylandDesktop = chooseVideoDriver();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw Error(std::string("The display could not be opened: ") + SDL_GetError());
    // With no display SDL falls back to drawing nowhere; a game nobody can see must not run on.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        SDL_Quit();
        throw Error("No display was found to show the game on (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
#ifdef SIGHUP
    std::signal(SIGHUP, forwardHangup);
#endif
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        throw Error(std::string("The display mode could not be read: ") + SDL_GetError());
    screenMode_ = {desktop.w, desktop.h, static_cast<int>(SDL_BITSPERPIXEL(desktop.format)), desktop.refresh_rate};
    displayMode_ = screenMode_;
    // Hidden until the first frame is ready, so a failed start shows no empty window.
    const Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow("Tilegrove", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, ui::Application::screenSize.width,
                               ui::Application::screenSize.height, flags);
    if (!window_)
        throw Error(std::string("The game window could not be created: ") + SDL_GetError());
    lockdown_ = std::make_unique<KeyboardLockdown>(window_, waylandDesktop);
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
    for (auto& [key, texture] : texts_)
        SDL_DestroyTexture(texture);
    for (SDL_Texture* glyph : radioGlyphs_)
        if (glyph)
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
        SDL_Event event;
        int got = 0;
        if (!deadlineMs) {
            got = SDL_WaitEvent(&event);
        } else {
            const std::uint64_t now = clock_.monotonicMs();
            if (now >= *deadlineMs)
                got = SDL_PollEvent(&event);
            else
                got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint64_t>(*deadlineMs - now, 60'000)));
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
        return ui::InputEvent{.kind = event.type == SDL_MOUSEBUTTONDOWN ? ui::InputEvent::Kind::MouseDown : ui::InputEvent::Kind::MouseUp,
                              .at = {event.button.x, event.button.y},
                              .button = buttonOf(event.button.button)};
    case SDL_MOUSEMOTION:
        return ui::InputEvent{.kind = ui::InputEvent::Kind::MouseMove, .at = {event.motion.x, event.motion.y}};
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
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        return ui::InputEvent{.kind = ui::InputEvent::Kind::Expose};
    default:
        return std::nullopt;
    }
}

void SdlBackend::present(ui::Application& app)
{
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
    }
    drawnPictures_.clear();
    const ui::Window* main = app.mainWindow();
    const ui::Color background = main ? main->color() : ui::colors::black;
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(background.red()), static_cast<Uint8>(background.green()),
                           static_cast<Uint8>(background.blue()), 255);
    SDL_RenderClear(renderer_);
    for (ui::Window* window : app.stacking())
        drawWindow(*window);
    // Pictures not in this frame (their window hidden, their control's picture
    // replaced) give their textures back; an animation keeps every frame's while it shows.
    std::erase_if(pictures_, [this](auto& entry) {
        if (!entry.second.owner.expired() && drawnPictures_.contains(entry.first.first))
            return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
    if (screenshotFile_)
        saveScreenshot(*screenshotFile_);
    SDL_RenderPresent(renderer_);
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
    // Under a logical size the renderer reads the viewport only: read the whole output instead.
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0) {
        const auto partial = file.string() + ".part";
        if (SDL_SaveBMP(surface, partial.c_str()) == 0)
            std::filesystem::rename(partial, file);
    }
    SDL_FreeSurface(surface);
    changeDisplayMode(displayMode_);
}

void SdlBackend::messageShown(const std::string& title, const std::string& text)
{
    // Started from a terminal, or with its output kept by the session, the message is on record.
    std::cerr << title << ": " << text << std::endl;
}

ui::Size SdlBackend::textSize(const ui::Font& font, std::string_view text)
{
    return fonts_.measure(font, text);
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
        resumeX11ScreenSaver(window_);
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
    if (mode.width <= 0 || mode.height <= 0)
        return;
    displayMode_ = mode;
    // The screen's own mode draws the canvas unscaled; any other is scaled to fill the screen.
    if (mode.width == screenMode_.width && mode.height == screenMode_.height)
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
    else
        SDL_RenderSetLogicalSize(renderer_, mode.width, mode.height);
}

void SdlBackend::pushClip(int x, int y, int width, int height)
{
    if (!clipStack_.empty()) {
        auto [cx, cy, cw, ch] = clipStack_.back();
        const int right = std::min(x + width, cx + cw);
        const int bottom = std::min(y + height, cy + ch);
        x = std::max(x, cx);
        y = std::max(y, cy);
        width = std::max(0, right - x);
        height = std::max(0, bottom - y);
    }
    clipStack_.emplace_back(x, y, width, height);
    const SDL_Rect rect{x, y, width, height};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlBackend::popClip()
{
    clipStack_.pop_back();
    if (clipStack_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        auto [x, y, width, height] = clipStack_.back();
        const SDL_Rect rect{x, y, width, height};
        SDL_RenderSetClipRect(renderer_, &rect);
    }
}

void SdlBackend::fill(ui::Color color, int x, int y, int width, int height)
{
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(color.red()), static_cast<Uint8>(color.green()),
                           static_cast<Uint8>(color.blue()), 255);
    const SDL_Rect rect{x, y, width, height};
    SDL_RenderFillRect(renderer_, &rect);
}

void SdlBackend::frame(ui::Color color, int x, int y, int width, int height)
{
    // Four filled edges rather than a drawn rectangle: lines lose their far edges when scaled.
    fill(color, x, y, width, 1);
    fill(color, x, y + height - 1, width, 1);
    fill(color, x, y, 1, height);
    fill(color, x + width - 1, y, 1, height);
}

SDL_Texture* SdlBackend::radioGlyph(bool checked)
{
    SDL_Texture*& texture = radioGlyphs_[checked ? 1 : 0];
    if (texture)
        return texture;
    // Drawn once as a picture with soft edges, so scaling to any screen keeps it round.
    constexpr int size = radioGlyphSize;
    std::vector<std::uint32_t> pixels(size * size);
    const double centre = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double distance = std::hypot(x - centre, y - centre);
            const auto coverage = [&](double radius) { return std::clamp(radius + 0.5 - distance, 0.0, 1.0); };
            const double ring = coverage(6.0);
            const double face = coverage(5.0);
            const double dot = checked ? coverage(2.5) : 0.0;
            const double grey = 128 * (1 - face) + 255 * face * (1 - dot);
            const auto level = static_cast<std::uint32_t>(std::lround(grey));
            const auto alpha = static_cast<std::uint32_t>(std::lround(255 * ring));
            pixels[static_cast<std::size_t>(y * size + x)] = (alpha << 24) | (level << 16) | (level << 8) | level;
        }
    }
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), size * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

SDL_Texture* SdlBackend::textTexture(const ui::Font& font, const std::string& text, ui::Color color)
{
    const std::string key = std::to_string(FontLibrary::pixelSize(font.height)) + (font.bold ? "b" : "-") +
                            (font.underline ? "u" : "-") + std::to_string(color.value) + ":" + text;
    if (auto found = texts_.find(key); found != texts_.end())
        return found->second;
    if (texts_.size() >= textCacheLimit) {
        for (auto& [unused, texture] : texts_)
            SDL_DestroyTexture(texture);
        texts_.clear();
    }
    const SDL_Color sdlColor{static_cast<Uint8>(color.red()), static_cast<Uint8>(color.green()), static_cast<Uint8>(color.blue()), 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(fonts_.face(font), text.c_str(), sdlColor);
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    texts_.emplace(key, texture);
    return texture;
}

void SdlBackend::drawText(const ui::Font& font, const std::string& text, int x, int y, ui::Color color)
{
    if (text.empty())
        return;
    SDL_Texture* texture = textTexture(font, text, color);
    if (!texture)
        return;
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    const SDL_Rect target{x, y, width, height};
    SDL_RenderCopy(renderer_, texture, nullptr, &target);
}

void SdlBackend::drawCaption(ui::Control& control, int x, int y, int width, int height, int alignment, bool wrap, bool centreVertically)
{
    const ui::Font& font = control.font();
    const ui::Color color = control.enabled() ? font.color : disabledText;
    const auto lines = ui::layoutLines(*this, font, control.caption(), wrap, width);
    const int lineHeight = ui::lineHeight(*this, font);
    int top = centreVertically ? y + (height - lineHeight * static_cast<int>(lines.size())) / 2 : y;
    for (const auto& line : lines) {
        const int lineWidth = fonts_.measure(font, line).width;
        const int left = alignment == 0 ? x : alignment == 1 ? x + (width - lineWidth) / 2 : x + width - lineWidth;
        drawText(font, line, left, top, color);
        top += lineHeight;
    }
}

SDL_Texture* SdlBackend::textureFor(const std::shared_ptr<const Graphic>& graphic, std::size_t frameIndex)
{
    drawnPictures_.insert(graphic.get());
    const auto key = std::make_pair(graphic.get(), frameIndex);
    if (auto found = pictures_.find(key); found != pictures_.end()) {
        if (found->second.owner.lock() == graphic)
            return found->second.texture;
        SDL_DestroyTexture(found->second.texture);
        pictures_.erase(found);
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, graphic->width, graphic->height);
    if (!texture)
        return nullptr;
    SDL_UpdateTexture(texture, nullptr, graphic->frames[frameIndex].pixels.data(), graphic->width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    pictures_.emplace(key, CachedTexture{graphic, texture});
    return texture;
}

void SdlBackend::drawPicture(const std::shared_ptr<const Graphic>& graphic, std::size_t frameIndex, int x, int y, int width, int height)
{
    if (!graphic || graphic->frames.empty() || frameIndex >= graphic->frames.size())
        return;
    if (SDL_Texture* texture = textureFor(graphic, frameIndex)) {
        const SDL_Rect target{x, y, width, height};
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
    // One pixel more each way: scaling rounds the clip inwards and would cut a control's own far edges.
    pushClip(x, y, w + 1, h + 1);

    if (auto* label = dynamic_cast<ui::Label*>(&control)) {
        if (!label->transparent())
            fill(label->color(), x, y, w, h);
        drawCaption(control, x, y, w, h, static_cast<int>(label->alignment()), label->wordWrap(), false);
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
        const int cy = y + h / 2;
        const SDL_Rect glyph{boxX, cy - radioGlyphSize / 2, radioGlyphSize, radioGlyphSize};
        SDL_RenderCopy(renderer_, radioGlyph(radio->checked()), nullptr, &glyph);
        const int textX = radio->captionLeft() ? x : x + 17;
        drawCaption(control, textX, y, w - 17, h, 0, false, true);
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
        drawCaption(control, x + 17, y, w - 17, h, 0, false, true);
    } else if (auto* pages = dynamic_cast<ui::PageControl*>(&control)) {
        fill(control.color(), x, y, w, h);
        const auto all = pages->pages();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const ui::Rect tab = pages->tabBounds(i);
            const bool active = all[i] == pages->activePage();
            fill(active ? all[i]->color() : control.color(), x + tab.left, y + tab.top, tab.width, tab.height);
            frame(ui::Color::rgb(128, 128, 128), x + tab.left, y + tab.top, tab.width, tab.height + (active ? 1 : 0));
            drawText(all[i]->font(), all[i]->caption(), x + tab.left + 6, y + tab.top + 3, all[i]->font().color);
        }
        frame(ui::Color::rgb(128, 128, 128), x, y + ui::PageControl::tabHeight, w, h - ui::PageControl::tabHeight);
    } else if (dynamic_cast<ui::GroupBox*>(&control)) {
        fill(control.color(), x, y, w, h);
        const int captionHeight = control.caption().empty() ? 0 : ui::lineHeight(*this, control.font());
        frame(ui::Color::rgb(128, 128, 128), x, y + captionHeight / 2, w, h - captionHeight / 2);
        if (!control.caption().empty()) {
            // The caption interrupts the frame's top edge.
            fill(control.color(), x + 6, y, fonts_.measure(control.font(), control.caption()).width + 4, captionHeight);
            drawText(control.font(), control.caption(), x + 8, y, control.font().color);
        }
    } else {
        fill(control.color(), x, y, w, h);
    }

    for (auto& child : control.children())
        drawControl(*child, x, y);
    popClip();
}

} // namespace tg
