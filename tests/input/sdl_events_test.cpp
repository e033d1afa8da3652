// The window's events become input: keys by name, mouse and fingers in input's
// pixels (origin bottom left), controllers, and letting go when the focus is lost.
#include <SDL.h>

#include "platform/input.h"
#include "platform/input/input_module.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// The helpers build a zeroed SDL_Event, fill in the fields a case needs and pass it straight to
// the module, so no window or SDL queue takes part. Tests send their events first, then call
// beginFrame() and read the result.
class SdlEventsTest : public EngineTest {
protected:
    // The expected pixels below rest on this 800 by 600 size: finger fractions are scaled by it
    // and mouse heights are flipped against 600.
    SdlEventsTest() : module(*engine) { engine->input().setScreenSize({800, 600}); }
    Input& in() { return engine->input(); }
    void key(SDL_Keycode k, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        module.handleSdlEvent(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        module.handleSdlEvent(e);
    }
    void padButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        module.handleSdlEvent(e);
    }
    void padAxis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        module.handleSdlEvent(e);
    }
    InputModule module;
};

TEST_F(SdlEventsTest, KeysArriveByTheirLowerCaseNames) {
    key(SDLK_j, true);
    key(SDLK_SPACE, true);
    key(SDLK_LSHIFT, true);
    key(SDLK_AC_BACK, true);  // a phone's back key
    in().beginFrame();
    EXPECT_TRUE(in().getKeyDown("j"));
    EXPECT_TRUE(in().getKeyDown("space"));
    EXPECT_TRUE(in().getKeyDown("left shift"));
    EXPECT_TRUE(in().getKeyDown("escape"));
    EXPECT_TRUE(in().getButtonDown("Jump"));
    key(SDLK_j, true, true);  // auto-repeat is no new press
    // This second frame ends the "down" edge of the first press, while the key itself stays held
    // because no key-up was sent.
    in().beginFrame();
    EXPECT_FALSE(in().getKeyDown("j"));
    EXPECT_TRUE(in().getKey("j"));
}

TEST_F(SdlEventsTest, TheMouseIsInPixelsFromTheBottomLeft) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    module.handleSdlEvent(e);
    in().beginFrame();
    EXPECT_TRUE(in().getMouseButtonDown(0));
    // SDL counts y from the top, so 50 becomes 600 - 50 = 550.
    EXPECT_EQ(in().mousePosition(), Vec2(100, 550));
    e.type = SDL_MOUSEMOTION;
    // SDL_Event is a union, so once the type has changed the position must be written through the
    // motion member.
    e.motion.x = 110;
    e.motion.y = 40;
    module.handleSdlEvent(e);
    in().beginFrame();
    // The pointer went from (100, 550) to (110, 560), and 10 pixels give 1.0 on each axis, which
    // is 0.1 per pixel.
    EXPECT_FLOAT_EQ(in().getAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(in().getAxis("Mouse Y"), 1.0f) << "up the screen is positive";
}

TEST_F(SdlEventsTest, FingersGetSmallIdsInOrderAndGiveThemBack) {
    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 42, 0.75f, 0.0f);
    in().beginFrame();
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().getTouch(0).fingerId, 0);
    // SDL gives fingers as fractions from the top left: 0.25 * 800 = 200 and (1 - 0.5) * 600 =
    // 300.
    EXPECT_EQ(in().getTouch(0).position, Vec2(200, 300));
    EXPECT_EQ(in().getTouch(1).fingerId, 1);
    EXPECT_EQ(in().getTouch(1).position, Vec2(600, 600));
    finger(SDL_FINGERUP, 9001, 0.25f, 0.5f);
    finger(SDL_FINGERMOTION, 777, 0.1f, 0.1f);  // a finger never seen going down: ignored
    in().beginFrame();
    EXPECT_EQ(in().getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in().touchCount(), 2);
    // The ended touch still counted in the frame before. One more frame lets it drop out before
    // the next finger goes down.
    in().beginFrame();
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);  // takes the freed id 0
    in().beginFrame();
    ASSERT_EQ(in().touchCount(), 2);
    // The finger still held has id 1 and now sits at index 0, so index and fingerId no longer
    // agree.
    EXPECT_EQ(in().getTouch(1).fingerId, 0);
    EXPECT_EQ(in().getTouch(1).phase, TouchPhase::Began);
}

TEST_F(SdlEventsTest, AControllersButtonsAndSticks) {
    padButton(SDL_CONTROLLER_BUTTON_B, true);
    // 32767 is the largest Sint16, a stick pushed fully over, and must come out as exactly 1.
    padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    in().beginFrame();
    EXPECT_TRUE(in().getButtonDown("Fire2"));
    EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), 1.0f);
}

TEST_F(SdlEventsTest, LosingTheFocusLetsGoOfEverything) {
    key(SDLK_w, true);
    padButton(SDL_CONTROLLER_BUTTON_A, true);
    in().beginFrame();
    EXPECT_EQ(in().getAxis("Vertical"), 1);
    EXPECT_TRUE(in().getButton("Jump"));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    module.handleSdlEvent(e);
    in().beginFrame();
    EXPECT_EQ(in().getAxis("Vertical"), 0);
    EXPECT_FALSE(in().getButton("Jump"));
    // No key-up event was sent. The release made by the focus loss still shows as a normal edge,
    // so code waiting for getKeyUp() is not left hanging.
    EXPECT_TRUE(in().getKeyUp("w"));
}

TEST_F(SdlEventsTest, AHookCanKeepAnEventFromTheGame) {
    int seen = 0;
    // Returning true keeps the event from the input, false lets it through. The lambda holds a
    // reference to a local, so it must not be called after this test ends.
    module.addEventHook([&](const SDL_Event& e) {
        ++seen;
        return e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1;  // the inspector's key
    });
    key(SDLK_F1, true);
    key(SDLK_j, true);
    in().beginFrame();
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(in().getKey("f1"));
    EXPECT_TRUE(in().getKey("j"));
}

}  // namespace
}  // namespace bb::test
