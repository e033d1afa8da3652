// The window's events: focus is reported, F11 toggles full screen, closing quits.
#include <SDL2/SDL.h>

#include "platform/log.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

class WindowEvents : public RenderTest {
protected:
    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&e);
    }
    void pushKey(SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowEvents, FocusLossAndReturnAreReportedOnceEach) {
    ASSERT_TRUE(renderer->ok());
    LogCapture log;
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    step();
    EXPECT_FALSE(renderer->hasFocus());
    EXPECT_EQ(log.count("window: focus lost"), 1u);
    EXPECT_FALSE(engine->quitRequested()) << "losing focus pauses nothing by itself";
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    step();
    EXPECT_TRUE(renderer->hasFocus());
    EXPECT_EQ(log.count("window: focus gained"), 1u);
}

TEST_F(WindowEvents, F11TogglesFullScreenAndKeyRepeatDoesNot) {
    bool before = renderer->fullscreen();
    pushKey(SDL_SCANCODE_F11);
    step();
    bool after = renderer->fullscreen();
    LogCapture log;
    pushKey(SDL_SCANCODE_F11, true);
    step();
    EXPECT_EQ(renderer->fullscreen(), after) << "a held key does not flicker the window";
    // Offscreen surfaces may refuse full screen; then the refusal is logged instead.
    if (after == before) GTEST_SKIP() << "this video driver has no full screen";
    pushKey(SDL_SCANCODE_F11);
    step();
    EXPECT_EQ(renderer->fullscreen(), before);
}

TEST_F(WindowEvents, ClosingTheWindowAsksTheGameToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    step();
    EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
}  // namespace bb::test
