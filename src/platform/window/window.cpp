/*
 * Opens an SDL window with OpenGL ES attributes, follows its events and keeps the engine's input
 * told of its drawable size. The constructor runs Impl::open(), and if that fails part way,
 * Impl::close() undoes the steps that succeeded. Each frame beginFrame() pumps SDL, which calls
 * the event watch, and then measures the window again. Resizes, focus and full screen all raise
 * one shared counter, which a reader compares with the value it saw before. After a failed open,
 * the methods that would touch the SDL window return early.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>  // Required for: the window and its events

#include <algorithm>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace bb {

// videoInit, watching and window record which steps of open() succeeded, so close() can undo
// exactly those, whether open() stopped half way or the window lived a full run.
struct Window::Impl {
    Impl(Engine& e, WindowOptions o) : engine(e), opt(std::move(o)) {}

    Engine& engine;
    WindowOptions opt;
    SDL_Window* window = nullptr;
    bool ok = false;
    bool videoInit = false;
    bool watching = false;
    int width = 0, height = 0;
    bool focused = true;
    bool isFullscreen = false;
    uint64_t changes = 0;
    std::function<void()> beforeClose;

    bool open();
    void close();
    static int SDLCALL onEvent(void* self, SDL_Event* e);
    void handleEvent(const SDL_Event& e);
    void refreshSize();
};

bool Window::Impl::open() {
    // The driver is chosen when the video subsystem starts, so the hint must come first. Override
    // priority makes it win over an SDL_VIDEODRIVER set in the environment.
    if (opt.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Phones and tablets keep the game in landscape.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logf("render: no video device: {}", SDL_GetError());
        return false;
    }
    // Recorded at once, because a failure further down still leaves close() a subsystem to quit.
    videoInit = true;
    // The renderer's context: OpenGL ES 3.0, depth, no stencil, double buffered.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int w = std::clamp(opt.width, 64, 8192), h = std::clamp(opt.height, 64, 8192);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // SDL picks the window's pixel format here, so the depth and buffering attributes above must
    // already be set.
    window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        logf("render: no window: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    refreshSize();
    SDL_AddEventWatch(&Impl::onEvent, this);
    watching = true;
    return true;
}

void Window::Impl::close() {
    // The callback is moved out and cleared before it runs, so it is not called twice even if it
    // leads back into close(). It comes first because the window must still exist while the GL
    // context is deleted.
    if (beforeClose) {
        auto f = std::move(beforeClose);
        beforeClose = nullptr;
        f();
    }
    // The watch holds a raw pointer to this Impl, so it has to be removed before the Impl goes.
    if (watching) SDL_DelEventWatch(&Impl::onEvent, this);
    watching = false;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit = false;
    ok = false;
}

// SDL ignores the result of an event watch, so returning 0 does not drop the event from the queue.
int SDLCALL Window::Impl::onEvent(void* self, SDL_Event* e) {
    static_cast<Impl*>(self)->handleEvent(*e);
    return 0;
}

// One resize can raise changes more than once, as SDL may send both SIZE_CHANGED and RESIZED and
// refreshSize() counts too; only a difference has meaning, not its amount.
void Window::Impl::handleEvent(const SDL_Event& e) {
    if (!window) return;
    if (e.type == SDL_QUIT) {
        engine.requestQuit();
    } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window)) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: ++changes; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ++changes;
            // focused starts true, so a first FOCUS_GAINED raises changes but is neither logged
            // nor traced.
            if (focused) {
                focused = false;
                logLine("window: focus lost");
                Trace::event("focus", {{"focused", false}});
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            ++changes;
            if (!focused) {
                focused = true;
                logLine("window: focus gained");
                Trace::event("focus", {{"focused", true}});
            }
            break;
        case SDL_WINDOWEVENT_CLOSE: engine.requestQuit(); break;
        default: break;
        }
    }
}

// Measures drawable pixels, which differ from window units on a high-DPI display: a 1280x720
// window at scale 2 gives 2560x1440. The floor of 1 keeps a zero size from reaching code that
// divides by it.
void Window::Impl::refreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w != width || h != height) ++changes;
    width = w;
    height = h;
    engine.input().setScreenSize({float(width), float(height)});
}

// =============================================================================

Window::Window(Engine& engine, WindowOptions options) : impl_(std::make_unique<Impl>(engine, std::move(options))) {
    impl_->ok = impl_->open();
    if (!impl_->ok) impl_->close();
}

Window::~Window() { impl_->close(); }

bool Window::ok() const { return impl_->ok; }
bool Window::headless() const { return impl_->opt.headless; }

void Window::beginFrame(Engine&) {
    if (!impl_->ok) return;
    SDL_PumpEvents();  // window events arrive through the watch
    impl_->refreshSize();
}

void Window::lateFrame(Engine& engine) {
    if (impl_->ok && engine.input().getKeyDown("f11")) setFullscreen(!impl_->isFullscreen);
}

Vec2 Window::size() const { return {float(impl_->width), float(impl_->height)}; }

void Window::setSize(int width, int height) {
    if (!impl_->ok) return;
    // The size asked for is in window units and clamped as in open(): 10 becomes 64 and 10000
    // becomes 8192.
    SDL_SetWindowSize(impl_->window, std::clamp(width, 64, 8192), std::clamp(height, 64, 8192));
    impl_->refreshSize();
}

bool Window::fullscreen() const { return impl_->isFullscreen; }

void Window::setFullscreen(bool on) {
    if (!impl_->ok || on == impl_->isFullscreen) return;
    // Desktop full screen keeps the display's current mode. isFullscreen changes only on success,
    // so after a refusal the next F11 tries the same switch again.
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logf("window: cannot {} full screen: {}", on ? "enter" : "leave", SDL_GetError());
        return;
    }
    impl_->isFullscreen = on;
    ++impl_->changes;
    impl_->refreshSize();
}

bool Window::hasFocus() const { return impl_->focused; }

int Window::refreshRate() const {
    if (!impl_->ok) return 60;
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

uint64_t Window::changes() const { return impl_->changes; }
SDL_Window* Window::sdlWindow() const { return impl_->window; }
void Window::setBeforeClose(std::function<void()> f) { impl_->beforeClose = std::move(f); }

}  // namespace bb
