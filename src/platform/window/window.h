// The game's window: the SDL window the renderer draws into, its events and F11.
//
// One Window per run, made by installPlatformModules before the renderer (a renderer
// made alone, in tests and benchmarks, makes one from its own options). It opens an
// SDL window ready for an OpenGL ES 3.0 context, or an offscreen surface when
// SDL_VIDEODRIVER=offscreen or WindowOptions::headless.
//
// Window events reach it through an SDL event watch (resize, expose, focus, close),
// so it never takes events from the input module's queue; F11 (full screen) is read
// from the engine's input like any key, so a scripted key press takes the player's
// path. Each frame it pumps the events and writes the drawable size to
// Input::setScreenSize.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/math.h"

struct SDL_Window;

namespace bb {

struct WindowOptions {
    bool headless = false;  // offscreen surface
    int width = 1280;
    int height = 720;
    std::string title = "Bright Bell School";
};

class Window final : public EngineModule {
public:
    Window(Engine& engine, WindowOptions options);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when no window could be made (the reason was logged).
    bool ok() const;
    bool headless() const;

    const char* moduleName() const override { return "window"; }
    void beginFrame(Engine&) override;
    void lateFrame(Engine&) override;

    Vec2 size() const;  // drawable pixels
    void setSize(int width, int height);
    bool fullscreen() const;
    void setFullscreen(bool on);
    bool hasFocus() const;
    // The refresh rate of the display the window is on, in Hz; 60 when SDL does
    // not know (offscreen surfaces, some virtual displays).
    int refreshRate() const;
    // Counts what changes the picture without any drawing of the game's (resizes,
    // exposures, full screen, focus): whoever keeps a picture draws afresh when it moves.
    uint64_t changes() const;

    // For the renderer: the SDL window, and a call made before the window goes (the
    // GL context must be deleted first). One at a time; an empty function removes it.
    SDL_Window* sdlWindow() const;
    void setBeforeClose(std::function<void()> f);

    static Window* of(const Engine& engine) { return engine.module<Window>(); }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace bb
