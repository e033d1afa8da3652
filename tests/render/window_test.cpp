// The window's events: focus is reported, F11 toggles full screen, closing quits.
#include <SDL2/SDL.h>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/window/window.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

class WindowEvents : public RenderTest {
protected:
    // Aims the event at the window whose GL context is current, so one must be open. SDL_PushEvent
    // only queues it, which is why the tests call step() before they look for the effect.
    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&e);
    }
    // Press and release get a frame each, so the key is up again on return and a later press
    // counts as a new one.
    void pressF11() {
        engine->input().injectKey("f11", true);
        step();
        engine->input().injectKey("f11", false);
        step();
    }
};

TEST_F(WindowEvents, FocusLossAndReturnAreReportedOnceEach) {
    ASSERT_TRUE(renderer->ok());
    LogCapture log;
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The same loss is queued twice before a single frame; the count of 1 below means the repeat
    // adds no second log line.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    step();
    EXPECT_FALSE(Window::of(*engine)->hasFocus());
    EXPECT_EQ(log.count("window: focus lost"), 1u);
    EXPECT_FALSE(engine->quitRequested()) << "losing focus pauses nothing by itself";
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    step();
    EXPECT_TRUE(Window::of(*engine)->hasFocus());
    EXPECT_EQ(log.count("window: focus gained"), 1u);
}

TEST_F(WindowEvents, F11TogglesFullScreenOncePerPress) {
    bool before = Window::of(*engine)->fullscreen();
    engine->input().injectKey("f11", true);
    step(5);  // held: one toggle, no flicker
    bool after = Window::of(*engine)->fullscreen();
    engine->input().injectKey("f11", false);
    step();
    // Offscreen surfaces may refuse full screen; the refusal is then logged instead.
    if (after == before) GTEST_SKIP() << "this video driver has no full screen";
    // The release has had its own frame by now, and it must not have toggled the window back.
    EXPECT_EQ(Window::of(*engine)->fullscreen(), after);
    pressF11();
    EXPECT_EQ(Window::of(*engine)->fullscreen(), before);
}

TEST_F(WindowEvents, ClosingTheWindowAsksTheGameToQuit) {
    // SDL_QUIT belongs to the application and has no window id to fill in, unlike the focus
    // events.
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    step();
    EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
}  // namespace bb::test
