// Keys, mouse, touches, virtual buttons and axes, the on-screen controls and gestures.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/input/input_module.h"
#include "platform/input/touch_controls.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// Input on its own, frame by frame.
class InputTest : public ::testing::Test {
protected:
    // Injected events show up in the getters only after beginFrame(), so each test injects first
    // and then calls this before it reads anything.
    void frame() { in.beginFrame(); }
    Input in;
};

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrame) {
    in.injectKey("j", true);
    frame();
    EXPECT_TRUE(in.getKeyDown("j"));
    EXPECT_TRUE(in.getKey("j"));
    EXPECT_TRUE(in.anyKeyDown());
    frame();
    EXPECT_FALSE(in.getKeyDown("j")) << "down is one frame only";
    EXPECT_TRUE(in.getKey("j"));
    in.injectKey("j", false);
    frame();
    EXPECT_TRUE(in.getKeyUp("j"));
    EXPECT_FALSE(in.getKey("j"));
    frame();
    EXPECT_FALSE(in.getKeyUp("j"));
}

// Both edges must be reported in the same frame although the key is already up again when the
// frame begins. Reading only the final state would lose a fast tap.
TEST_F(InputTest, APressAndReleaseWithinOneFrameIsStillSeen) {
    in.injectKey("l", true);
    in.injectKey("l", false);
    in.injectButton("Jump", true);
    in.injectButton("Jump", false);
    frame();
    EXPECT_TRUE(in.getKeyDown("l"));
    EXPECT_TRUE(in.getKeyUp("l"));
    EXPECT_TRUE(in.getButtonDown("Jump"));
    EXPECT_TRUE(in.getButtonUp("Jump"));
    // Held describes the state at the end of the events, so it is false even though down and up
    // are both true.
    EXPECT_FALSE(in.getButton("Jump"));
    frame();
    EXPECT_FALSE(in.getButtonDown("Jump"));
    EXPECT_FALSE(in.getKeyDown("l"));
}

TEST_F(InputTest, AVirtualButtonHeldAcrossFrames) {
    in.injectButton("Fire2", true);
    // Collected over four frames and compared as a whole: held stays true throughout, while down
    // is true in the first frame alone.
    std::vector<bool> held, down;
    for (int i = 0; i < 4; ++i) {
        frame();
        held.push_back(in.getButton("Fire2"));
        down.push_back(in.getButtonDown("Fire2"));
    }
    in.injectButton("Fire2", false);
    frame();
    EXPECT_EQ(held, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(down, (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(in.getButton("Fire2"));
    EXPECT_TRUE(in.getButtonUp("Fire2"));
}

struct KeyButtonCase {
    const char* key;
    const char* button;
};
// Runs the one test below for each key and button pair in the list at the end, with a fresh Input
// each time.
class DesktopKeyTest : public InputTest, public ::testing::WithParamInterface<KeyButtonCase> {};

TEST_P(DesktopKeyTest, AKeyHoldsItsVirtualButton) {
    in.injectKey(GetParam().key, true);
    frame();
    EXPECT_TRUE(in.getButtonDown(GetParam().button));
    // A second frame passes with no new event, to show that the button stays held for as long as
    // the key does.
    frame();
    EXPECT_TRUE(in.getButton(GetParam().button));
    in.injectKey(GetParam().key, false);
    frame();
    EXPECT_TRUE(in.getButtonUp(GetParam().button));
    EXPECT_FALSE(in.getButton(GetParam().button));
}

// The last argument names each case after its button. GoogleTest needs these names to be unique
// and made of letters, digits and underscores, so a button may appear only once in this list.
INSTANTIATE_TEST_SUITE_P(Keys, DesktopKeyTest,
                         ::testing::Values(KeyButtonCase{"space", "Jump"}, KeyButtonCase{"1", "Fire1"},
                                           KeyButtonCase{"9", "Fire9"}, KeyButtonCase{"0", "Fire10"},
                                           KeyButtonCase{"z", "Fire11"}, KeyButtonCase{"x", "Fire12"},
                                           KeyButtonCase{"v", "Fire13"}, KeyButtonCase{"f", "WaterShoot"}),
                         [](const auto& i) { return std::string(i.param.button); });

// A button is held while at least one of its sources holds it. A second source joining gives no
// new down, and the first one leaving gives no up.
TEST_F(InputTest, AKeyAndAnInjectedPressOfOneButtonMakeOnePress) {
    in.injectKey("space", true);
    frame();
    in.injectButton("Jump", true);
    frame();
    EXPECT_FALSE(in.getButtonDown("Jump")) << "already held by the key";
    in.injectKey("space", false);
    frame();
    EXPECT_TRUE(in.getButton("Jump")) << "still held by the other source";
    EXPECT_FALSE(in.getButtonUp("Jump"));
}

TEST_F(InputTest, WasdAndArrowsTiltTheAxes) {
    frame();
    EXPECT_EQ(in.getAxis("Horizontal"), 0);
    in.injectKey("d", true);
    in.injectKey("w", true);
    frame();
    EXPECT_EQ(in.getAxis("Horizontal"), 1);
    EXPECT_EQ(in.getAxis("Vertical"), 1);
    // Left is still held from here on, so once d and w are released the horizontal axis goes from
    // 0 to -1.
    in.injectKey("left", true);  // both ways at once cancel
    frame();
    EXPECT_EQ(in.getAxis("Horizontal"), 0);
    in.injectKey("d", false);
    in.injectKey("w", false);
    in.injectKey("down", true);
    frame();
    EXPECT_EQ(in.getAxis("Horizontal"), -1);
    EXPECT_EQ(in.getAxis("Vertical"), -1);
}

TEST_F(InputTest, MouseMotionIsTheMouseAxes) {
    // The first move only sets a starting point, so that the next one has something to be measured
    // against.
    in.injectMouseMove({100, 100});
    frame();
    in.injectMouseMove({130, 90});
    frame();
    // One pixel counts as 0.1: 130 - 100 = 30 gives 3.0, and 90 - 100 = -10 gives -1.0.
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), -1.0f);
    frame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.0f) << "motion, not position";
    // A value injected straight into the axis is read back as it is, without the pixel factor.
    in.injectAxis("Mouse X", 0.5f);
    frame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.5f);
}

// The stick's vertical direction is turned round, so -1 from the pad reads as +1 on Vertical. The
// trigger at 0.9 counts as a held button, and the small 0.1 on the right stick reads as exactly 0.
TEST_F(InputTest, AGameControllerDrivesButtonsAxesAndTheBackKey) {
    in.injectPadButton(PadButton::A, true);
    in.injectPadAxis(PadAxis::LeftX, -0.8f);
    in.injectPadAxis(PadAxis::LeftY, -1.0f);  // pushed up
    in.injectPadAxis(PadAxis::RightTrigger, 0.9f);
    in.injectPadAxis(PadAxis::RightX, 0.1f);  // inside the dead zone
    frame();
    EXPECT_TRUE(in.getButtonDown("Jump"));
    EXPECT_TRUE(in.getButton("WaterShoot"));
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.8f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.0f);
    in.injectPadButton(PadButton::Back, true);
    // Two frames are needed: the pad's back button is turned into an escape key press that is seen
    // one frame later. Since down lasts a single frame, a third frame here would miss it.
    frame();
    frame();
    EXPECT_TRUE(in.getKeyDown("escape")) << "the back button is the back key";
}

TEST_F(InputTest, TwoFingersAreTwoTouchesWithTheirOwnPhases) {
    in.injectTouch(0, {100, 100}, TouchPhase::Began);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    in.injectTouch(1, {500, 300}, TouchPhase::Began);
    in.injectTouch(0, {110, 105}, TouchPhase::Moved);
    frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the finger's last position: (110, 105) - (100, 100) = (10, 5).
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(10, 5));
    EXPECT_EQ(in.getTouch(1).fingerId, 1);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Began);
    // No event arrives in this frame, so both fingers turn Stationary without being told to.
    frame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Stationary);
    in.injectTouch(0, {110, 105}, TouchPhase::Ended);
    frame();
    // A lifted finger stays in the list for one frame with the phase Ended, so that scripts can
    // see it go. It leaves in the next frame, and finger 1 then moves up to index 0: getTouch()
    // takes a place in the list, not a finger id.
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 1);
}

TEST_F(InputTest, OnAPhoneIdentityAMousePressIsOneTouch) {
    in.injectMouseMove({200, 300});
    in.injectMouseButton(0, true);
    frame();
    EXPECT_EQ(in.touchCount(), 0) << "a desktop mouse is no finger";
    // The button is released before the identity changes, so the press that follows is a new one
    // and begins a touch of its own.
    in.injectMouseButton(0, false);
    frame();

    in.setPlatform(Platform::Android);
    in.injectMouseButton(0, true);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(0).position, Vec2(200, 300));
    EXPECT_TRUE(in.getMouseButtonDown(0)) << "the mouse still reads as a mouse";
    in.injectMouseMove({220, 300});
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    frame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    in.injectMouseButton(0, false);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
    // A click within one frame still begins and then ends.
    in.injectMouseButton(0, true);
    in.injectMouseButton(0, false);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    // Unlike a key, whose two edges share a frame, a touch has one phase at a time. The end is
    // therefore held over to the next frame.
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, GesturesNameTheObjectUnderTheFinger) {
    GameObject right("Right"), left("Left");
    // Stands in for the scene: x above 640 gives one object, x below 100 the other, and the space
    // between gives null.
    in.setGesturePicker([&](Vec2 p) -> GameObject* { return p.x > 640 ? &right : p.x < 100 ? &left : nullptr; });
    in.injectTouch(3, {900, 100}, TouchPhase::Began);
    frame();
    const auto& g = in.gestures();
    // The first frame of a touch yields two gestures, Start and then Held, in that order. Later
    // frames yield Held alone, and the last one yields End alone.
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].phase, GesturePhase::Start);
    EXPECT_EQ(g[1].phase, GesturePhase::Held);
    EXPECT_EQ(g[0].pickedObject.get(), &right);
    EXPECT_EQ(g[0].touchCount, 1);
    frame();
    ASSERT_EQ(in.gestures().size(), 1u);
    EXPECT_EQ(in.gestures()[0].phase, GesturePhase::Held);
    in.injectTouch(3, {50, 100}, TouchPhase::Ended);
    frame();
    ASSERT_EQ(in.gestures().size(), 1u);
    EXPECT_EQ(in.gestures()[0].phase, GesturePhase::End);
    // The object is picked again at the finger's present position. The touch began over "Right" at
    // x = 900 and ended at x = 50, so End names "Left".
    EXPECT_EQ(in.gestures()[0].pickedObject.get(), &left);
    frame();
    EXPECT_TRUE(in.gestures().empty());
}

// Letter case does not matter. An unknown name and a null pointer both return false, so a caller
// has to check the result before it uses the number.
TEST(InputPlatform, TheIdentityIsReadFromItsName) {
    int p = -1;
    EXPECT_TRUE(InputModule::parsePlatform("Android", p));
    EXPECT_EQ(p, static_cast<int>(Platform::Android));
    EXPECT_TRUE(InputModule::parsePlatform("ios", p));
    EXPECT_EQ(p, static_cast<int>(Platform::IOS));
    EXPECT_TRUE(InputModule::parsePlatform("DESKTOP", p));
    EXPECT_EQ(p, static_cast<int>(Platform::Desktop));
    EXPECT_FALSE(InputModule::parsePlatform("windows phone", p));
    EXPECT_FALSE(InputModule::parsePlatform(nullptr, p));
}

// ---- on-screen controls, in a running engine ------------------------------------------

class TouchControlsTest : public EngineTest {
protected:
    // A screen of 1000 by 500 makes fractions easy to turn into pixels by hand. The closing step()
    // lets the components run a frame before a test touches them.
    TouchControlsTest() {
        Scene& s = engine->newScene("Controls");
        GameObject* g = s.createObject("Cfpp");
        controls = g->addComponent<TouchControls>();
        joystick = g->addComponent<VirtualJoystick>();
        engine->input().setScreenSize({1000, 500});
        engine->input().setPlatform(Platform::Android);
        step();
    }
    Input& in() { return engine->input(); }
    // A touch at a fraction of the screen.
    Vec2 at(float x, float y) { return {x * 1000, y * 500}; }
    // Returns -1 when no zone has the name. centre() does not check for that, so the name passed
    // here must exist in the layout.
    int zoneOf(const char* name) {
        for (size_t i = 0; i < controls->zones.size(); ++i)
            if (controls->zones[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // A zone's rect is in fractions of the screen, so its middle is worked out in fractions and
    // turned into pixels by at(). A zone from x = 0.5 with width 0.5 has its middle at 0.75, which
    // is pixel 750.
    Vec2 centre(int zone) {
        const Rect& r = controls->zones[static_cast<size_t>(zone)].rect;
        return at(r.x + r.width / 2, r.y + r.height / 2);
    }
    TouchControls* controls = nullptr;
    VirtualJoystick* joystick = nullptr;
};

TEST_F(TouchControlsTest, TheStandardLayoutHasTwelveZones) {
    ASSERT_EQ(controls->zones.size(), 12u);
    EXPECT_EQ(controls->zones[0].kind, TouchZoneKind::Joystick);
    EXPECT_EQ(controls->zones[2].button, "Jump");
    EXPECT_GE(zoneOf("WaterShoot"), 0);
}

TEST_F(TouchControlsTest, AFingerOnAButtonZoneHoldsItsButtonAndGivesNoGesture) {
    int jump = zoneOf("Jump");
    in().injectTouch(1, centre(jump), TouchPhase::Began);
    step();
    EXPECT_TRUE(in().getButtonDown("Jump"));
    EXPECT_TRUE(controls->isTouchZonePressed(jump));
    // A finger taken by a zone must not act on the scene as well, so it yields no gesture.
    EXPECT_TRUE(in().gestures().empty());
    step(3);
    EXPECT_TRUE(in().getButton("Jump"));
    in().injectTouch(1, centre(jump), TouchPhase::Ended);
    step();
    EXPECT_TRUE(in().getButtonUp("Jump"));
    EXPECT_FALSE(in().getButton("Jump"));
}

TEST_F(TouchControlsTest, AHiddenZoneTakesNoTouchAndLetsGoOfItsButton) {
    int fire = zoneOf("Fire1");
    in().injectTouch(1, centre(fire), TouchPhase::Began);
    step();
    EXPECT_TRUE(in().getButton("Fire1"));
    // The finger is still down at this point. Hiding the zone alone has to release the button, or
    // it would stay held with nothing on screen to let it go.
    controls->hideTouchZone(fire);
    EXPECT_FALSE(controls->isTouchZoneShown(fire));
    step();
    EXPECT_FALSE(in().getButton("Fire1"));
    EXPECT_TRUE(in().getButtonUp("Fire1"));
    // Lifts the old finger first, so that the press by finger 2 is a new touch landing on a zone
    // that is already hidden.
    in().injectTouch(1, centre(fire), TouchPhase::Ended);
    step();
    in().injectTouch(2, centre(fire), TouchPhase::Began);
    step();
    EXPECT_FALSE(in().getButton("Fire1"));
    ASSERT_FALSE(in().gestures().empty()) << "an ordinary touch now";
    controls->showTouchZone(fire);
    EXPECT_TRUE(controls->isTouchZoneShown(fire));
    LogCapture log;
    // An index outside the list changes nothing that is checked here, but leaves a message with
    // the object's name, the bad index and the number of zones.
    controls->hideTouchZone(40);
    EXPECT_TRUE(log.contains("TouchControls on \"Cfpp\": no touch zone 40 (it has 12)"));
}

// Here the zone is the only thing that can hold the button, so the release can come from nowhere
// else. It is tried both ways: by lifting the finger, then by hiding the zone under a finger that
// stays down.
TEST_F(TouchControlsTest, AButtonOnlyAZoneHoldsIsLetGoWithItsFingerAndWithItsZone) {
    int fire = zoneOf("Fire12");  // no controller button stands for it
    in().injectTouch(1, centre(fire), TouchPhase::Began);
    step();
    EXPECT_TRUE(in().getButtonDown("Fire12"));
    in().injectTouch(1, centre(fire), TouchPhase::Ended);
    step();
    EXPECT_TRUE(in().getButtonUp("Fire12"));
    step();
    EXPECT_FALSE(in().getButtonUp("Fire12")) << "up is one frame only";
    in().injectTouch(2, centre(fire), TouchPhase::Began);
    step();
    EXPECT_TRUE(in().getButton("Fire12"));
    controls->hideTouchZone(fire);
    step();
    EXPECT_FALSE(in().getButton("Fire12"));
    EXPECT_TRUE(in().getButtonUp("Fire12"));
}

// Tilt is the distance from where the finger came down, not from the middle of the zone. Full tilt
// is 0.12 of the screen height, 60 pixels here, so a drag of 30 gives 0.5.
TEST_F(TouchControlsTest, DraggingInTheJoystickZoneTiltsTheAxesAndTheJoystick) {
    Vec2 start = at(0.2f, 0.3f);
    in().injectTouch(1, start, TouchPhase::Began);
    step();
    in().injectTouch(1, start + Vec2(30, 0), TouchPhase::Moved);  // half of 0.12 × 500
    step();
    EXPECT_NEAR(in().getAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_NEAR(joystick->axes().x, 0.5f, 1e-4f);
    // 600 pixels would be ten times full tilt, so the value must be limited to 1. The sideways
    // offset is back to 0, since each position is compared with the start and not with the one
    // before.
    in().injectTouch(1, start + Vec2(0, 600), TouchPhase::Moved);  // far past full tilt
    step();
    EXPECT_NEAR(in().getAxis("Vertical"), 1.0f, 1e-4f);
    EXPECT_NEAR(in().getAxis("Horizontal"), 0.0f, 1e-4f);
    // Hidden with its object, the joystick reads still; the axes come back to rest.
    controls->gameObject().setActive(false);
    step();
    EXPECT_EQ(joystick->axes(), Vec2(0, 0));
    // The finger was never lifted, so the axis must return to rest because the controls were
    // switched off.
    EXPECT_EQ(in().getAxis("Vertical"), 0);
}

TEST_F(TouchControlsTest, TheJoysticksSpeedIsSetByScripts) {
    EXPECT_EQ(joystick->speed, Vec2(80, 10));
    joystick->setSpeed({80, 16});
    EXPECT_EQ(joystick->speed, Vec2(80, 16));
}

// Zones listed in a scene file replace the standard twelve, and "shown": false must hold from the
// start. The button zone covers the right half of the screen, so the touches at 0.75 and 0.8 both
// land in it.
TEST_F(TouchControlsTest, ZonesComeFromSceneFiles) {
    writeScene("Pad", R"({"objects": [{"name": "Pad", "components": [
        {"type": "TouchControls", "fields": {"zones": [
            {"name": "Stick", "kind": 1, "rect": [0, 0, 0.5, 1]},
            {"name": "Shoot", "kind": 0, "button": "WaterShoot", "rect": [0.5, 0, 0.5, 1], "shown": false}]}},
        {"type": "VirtualJoystick", "fields": {"speed": [80, 16]}}]}]})");
    ASSERT_TRUE(engine->loadSceneNow("Pad"));
    auto* c = engine->find("Pad")->getComponent<TouchControls>();
    ASSERT_EQ(c->zones.size(), 2u);
    EXPECT_FALSE(c->isTouchZoneShown(1));
    EXPECT_EQ(engine->find("Pad")->getComponent<VirtualJoystick>()->speed, Vec2(80, 16));
    step();
    engine->input().injectTouch(1, at(0.75f, 0.5f), TouchPhase::Began);
    step();
    EXPECT_FALSE(engine->input().getButton("WaterShoot"));
    c->showTouchZone(1);
    // A second finger makes the press after the zone is shown; finger 1 came down while it was
    // hidden and is still on the screen.
    engine->input().injectTouch(2, at(0.8f, 0.5f), TouchPhase::Began);
    step();
    EXPECT_TRUE(engine->input().getButton("WaterShoot"));
}

}  // namespace
}  // namespace bb::test
