// The tap dispatchers and the drag and line scripts on a small scene: a camera
// looking at tagged objects, driven through the mouse and fingers as players do.
#include "activities/ButtonDate.h"
#include "activities/ClickMoveDropScript06.h"
#include "activities/DragScript.h"
#include "activities/DrawLinee.h"
#include "activities/TouchClassSelection.h"
#include "activities/TouchObjects.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// Checks what taps, strokes and drags do by feeding mouse and touch input to a live scene one
// frame at a time. TapTest loads this room, turns object positions into screen points through its
// camera, and lets the scripts react during step. Tests then read tags, script fields and the log,
// since a tag is what makes an object tappable and a used object loses it. The line and drag tests
// add their own objects to the same room, while two plain tests call a class directly without a
// scene.
const char* kTapRoom = R"({ "objects": [
  { "name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
  { "name": "Taps", "components": [ { "type": "TouchObjects" }, { "type": "TouchClassSelection" } ] },
  { "name": "MainDoor", "tag": "Door", "position": [-3, 0, 0], "components": [ { "type": "BoxCollider" } ] },
  { "name": "Board", "tag": "MultipleChoice", "position": [0, 0, 0], "components": [ { "type": "BoxCollider" } ] },
  { "name": "Lab", "tag": "Table", "position": [3, 0, 0], "components": [ { "type": "BoxCollider" } ] },
  { "name": "Plain", "position": [0, 3, 0], "components": [ { "type": "BoxCollider" } ] }
] })";

class TapTest : public EngineTest {
protected:
    TapTest() {
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        engine->addModule(std::make_unique<PhysicsWorld>());
        // The size is set before any test projects a point. The board lies on the camera's axis,
        // so it appears at the centre, 640 across.
        engine->input().setScreenSize({1280, 720});
        writeScene("Taps", kTapRoom);
        EXPECT_TRUE(engine->loadSceneNow("Taps"));
        taps = find("Taps")->getComponent<TouchObjects>();
        // Both dispatchers react to the main door, so with both enabled one click would be handled
        // twice. The class selection test swaps which one is on.
        find("Taps")->getComponent<TouchClassSelection>()->setEnabled(false);
        step(1);
    }
    GameObject* find(const std::string& path) { return engine->activeScene()->findPath(path); }
    // The path has to name an object in the active scene, because the result of find is used
    // directly.
    Vec2 screenOf(const std::string& path) {
        return Vec2(Camera::main(*engine)->worldToScreenPoint(find(path)->transform().position()));
    }
    // Press and release each get their own frame; the button is up again at the end, so the next
    // click counts as a new press.
    void click(const std::string& path) {
        engine->input().injectMouseMove(screenOf(path));
        engine->input().injectMouseButton(0, true);
        step(1);
        engine->input().injectMouseButton(0, false);
        step(1);
    }
    TouchObjects* taps = nullptr;
};

TEST_F(TapTest, TheMainDoorActsOnItsSecondTapOnlyAndEveryDoorTapLogsOk) {
    LogCapture log;
    click("MainDoor");
    EXPECT_EQ(taps->MainDoor, 1);
    EXPECT_EQ(find("MainDoor")->tag(), "Door");
    click("MainDoor");
    EXPECT_EQ(taps->MainDoor, 2);
    EXPECT_EQ(find("MainDoor")->tag(), "Untagged");  // the pupil's walk has begun
    // The second tap removed the Door tag, so this click finds nothing to act on: the counter
    // stays at 2 and "ok" is not logged a third time.
    click("MainDoor");
    EXPECT_EQ(taps->MainDoor, 2);
    EXPECT_EQ(log.count("ok"), 2u);
}

TEST_F(TapTest, TheBoardAndTheTableActOnTheirFirstTapOnly) {
    click("Board");
    EXPECT_EQ(taps->b, 1);
    EXPECT_EQ(find("Board")->tag(), "Untagged");
    // The first tap took the tag away, and without it the second click would be ignored for that
    // reason alone. With the tag back, its surviving the click shows that the second tap itself
    // has no effect.
    find("Board")->setTag("MultipleChoice");  // tagged again by the controls coming back
    click("Board");
    EXPECT_EQ(taps->b, 2);
    EXPECT_EQ(find("Board")->tag(), "MultipleChoice");  // the second tap does nothing
    click("Lab");
    EXPECT_EQ(taps->a, 1);
    EXPECT_EQ(find("Lab")->tag(), "Untagged");
    click("Plain");  // another tag, or none: ignored
    EXPECT_EQ(taps->a, 1);
}

TEST_F(TapTest, OnAPhoneOnlyOneFingerInItsFirstFrameTaps) {
    engine->input().setPlatform(Platform::Android);
    // Touches are injected by hand here, so the mouse must not count as a finger too.
    engine->input().setMouseAsTouch(false);
    Vec2 board = screenOf("Board");
    engine->input().injectTouch(0, board, TouchPhase::Began);
    engine->input().injectTouch(1, board + Vec2(400, 0), TouchPhase::Began);
    step(1);
    EXPECT_EQ(taps->b, 0);  // two fingers
    // Both fingers are lifted and two frames pass, so the next touch is a single finger in its
    // first frame.
    engine->input().injectTouch(0, board, TouchPhase::Ended);
    engine->input().injectTouch(1, board, TouchPhase::Ended);
    step(2);
    engine->input().injectTouch(0, board, TouchPhase::Began);
    step(1);
    EXPECT_EQ(taps->b, 1);
    step(3);  // held: no second tap
    EXPECT_EQ(taps->b, 1);
    engine->input().setPlatform(Platform::Desktop);
}

TEST_F(TapTest, TheClassSelectionDoorAndBoardOpenItsPanel) {
    // The dispatchers change places, so only the class selection one answers the clicks below.
    taps->setEnabled(false);
    auto* cls = find("Taps")->getComponent<TouchClassSelection>();
    cls->setEnabled(true);
    GameObject* panel = engine->activeScene()->createObject("ClassPanel");
    // Hidden beforehand, so that seeing it active proves the board's tap opened it. For the door,
    // only the counter and the tag are checked.
    panel->setActive(false);
    cls->ClassSelectionPanel = panel;
    find("Board")->setTag("LevelSelection");
    click("Board");
    EXPECT_TRUE(panel->activeSelf());
    click("MainDoor");
    click("MainDoor");
    EXPECT_EQ(cls->MainDoor, 2);
    EXPECT_EQ(find("MainDoor")->tag(), "Untagged");
}

// ---- the line pad -----------------------------------------------------------------

TEST(DrawLineeTest, SegmentsCrossWhenTheirBoxesOverlapUnlessTheyShareAnEnd) {
    using L = DrawLinee::myLine;
    // The test is on bounding boxes, not on the segments themselves. In the last case the boxes
    // span 0 to 1 by 0 to 1 and 1 to 2 by 1 to 1.5; they meet only at (1, 1), where the second
    // segment does not pass, and still count as crossing. The joined pair touches too, but its
    // common end (1, 0) exempts it, or every stroke would cross the one before it.
    struct Case {
        L a, b;
        bool cross;
    } cases[] = {
        {{{0, 0, 0}, {2, 2, 0}}, {{0, 2, 0}, {2, 0, 0}}, true},     // an X
        {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 1, 0}}, false},    // joined end to end
        {{{0, 0, 0}, {1, 1, 0}}, {{3, 3, 0}, {4, 4, 0}}, false},    // apart
        {{{0, 0, 0}, {1, 1, 0}}, {{1, 1.5f, 0}, {2, 1, 0}}, true},  // boxes touch at an edge
    };
    for (const Case& c : cases) EXPECT_EQ(DrawLinee::isLinesIntersect(c.a, c.b), c.cross);
}

TEST_F(TapTest, ALineDrawnBackAcrossItselfTurnsRedAndStops) {
    GameObject* pad = engine->activeScene()->createObject("Pad");
    auto* draw = pad->addComponent<DrawLinee>();
    step(1);
    // The pad has to have its line after one frame, without the test supplying it; the checks
    // below read through it.
    ASSERT_TRUE(draw->line);
    Camera* cam = Camera::main(*engine);
    auto at = [&](float x, float y) { return Vec2(cam->worldToScreenPoint({x, y, 0})); };
    engine->input().injectMouseMove(at(0, 0));
    engine->input().injectMouseButton(0, true);
    step(1);
    // With the press at (0, 0) this makes four points and three strokes, none crossing another:
    // the last runs along y 2, clear of the first along y 0.
    for (Vec2 p : {at(2, 0), at(2, 2), at(1, 2)}) {
        engine->input().injectMouseMove(p);
        step(1);
    }
    EXPECT_TRUE(draw->isMousePressed);
    EXPECT_EQ(draw->line->positionCount(), 4);
    EXPECT_EQ(draw->line->startColor, (Color{0, 1, 0, 1}));
    // The new stroke from (1, 2) to (1, -1) meets the first one, from (0, 0) to (2, 0), at (1, 0).
    // The stroke just before it shares the end (1, 2) and so does not count.
    engine->input().injectMouseMove(at(1, -1));  // down across the first stroke
    step(1);
    EXPECT_FALSE(draw->isMousePressed);
    EXPECT_EQ(draw->line->startColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(draw->line->endColor, (Color{1, 0, 0, 1}));
    const int count = draw->line->positionCount();
    // The button is still held, so only the earlier crossing can keep this point from being added.
    engine->input().injectMouseMove(at(3, 3));
    step(1);
    EXPECT_EQ(draw->line->positionCount(), count);  // stopped
    engine->input().injectMouseButton(0, false);
    step(1);
    engine->input().injectMouseButton(0, true);  // a new line starts green and empty
    step(1);
    EXPECT_EQ(draw->line->startColor, (Color{0, 1, 0, 1}));
    // The single point is the one from the new press; nothing of the old line remains.
    EXPECT_EQ(draw->line->positionCount(), 1);
}

// ---- drags ------------------------------------------------------------------------

TEST_F(TapTest, ReleasingThePointerDropsWhatIsCarried) {
    GameObject* ground = engine->activeScene()->createObject("Ground");
    ground->transform().setPosition({0, -2, 0});
    ground->setLayer(9);
    ground->addComponent<BoxCollider>()->size = {40, 0.2f, 40};
    GameObject* box = find("Lab");
    box->setLayer(10);
    auto* body = box->addComponent<Rigidbody>();
    body->useGravity = false;
    GameObject* carrier = engine->activeScene()->createObject("Carrier");
    auto* drag = carrier->addComponent<ClickMoveDropScript06>();
    // Masks hold one bit per layer, so layer 10 is 1 << 10 and not 10. They must match the layers
    // given to the box and the ground above.
    drag->WhatIsMoveableObject = 1 << 10;
    drag->WhatIsGround = 1 << 9;
    drag->moYOffsetFromGround = 0.5f;
    step(2);
    engine->input().injectMouseMove(screenOf("Lab"));
    engine->input().injectMouseButton(0, true);
    step(1);
    EXPECT_TRUE(drag->moveabaleObjectGrabbed);
    EXPECT_TRUE(body->isKinematic);
    // The ground is already known in the frame of the grab, although the line from the camera to
    // the box runs level at y 0 and stays above it.
    ASSERT_TRUE(drag->ground);
    EXPECT_EQ(&drag->ground->gameObject(), ground);
    // The ground is centred at y -2 and 0.2 thick, so its top is at -1.9 and the pointer aims at
    // that surface. With the 0.5 offset the box must come to -1.4.
    engine->input().injectMouseMove(Vec2(Camera::main(*engine)->worldToScreenPoint({1, -1.9f, 4})));
    step(1);
    EXPECT_NEAR(box->transform().position().x, 1, 0.05f);
    EXPECT_NEAR(box->transform().position().y, -1.9f + 0.5f, 0.05f);  // on the ground under the pointer
    engine->input().injectMouseButton(0, false);
    step(1);
    EXPECT_FALSE(drag->moveabaleObjectGrabbed);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(drag->moTransform);
}

TEST_F(TapTest, TheDraggedBallBouncesAfterEveryReleaseWithOneMaterial) {
    GameObject* ball = engine->activeScene()->createObject("Ball2D");
    ball->transform().setPosition({0, -3, 0});
    auto* body = ball->addComponent<Rigidbody2D>();
    auto* circle = ball->addComponent<CircleCollider2D>();
    circle->radius = 0.5f;
    auto* drag = ball->addComponent<DragScript>();
    step(1);
    Camera* cam = Camera::main(*engine);
    const PhysicsMaterial2D* first = nullptr;
    // The second round shows that the material taken off during a drag is the same object that
    // comes back on release, not a new one for each drag.
    for (int round = 0; round < 2; ++round) {
        // Projected afresh in each round, so the finger lands on the ball wherever it is by then.
        Vec2 on(cam->worldToScreenPoint(ball->transform().position()));
        engine->input().setPlatform(Platform::Android);
        engine->input().injectTouch(0, on, TouchPhase::Began);
        step(1);
        EXPECT_TRUE(drag->moveAllowed);
        EXPECT_FLOAT_EQ(body->gravityScale, 0);
        EXPECT_EQ(circle->sharedMaterial(), nullptr);
        engine->input().injectTouch(0, on, TouchPhase::Ended);
        step(1);
        EXPECT_FALSE(drag->moveAllowed);
        EXPECT_FLOAT_EQ(body->gravityScale, 2);
        ASSERT_NE(circle->sharedMaterial(), nullptr);
        EXPECT_FLOAT_EQ(circle->sharedMaterial()->bounciness, 0.75f);
        EXPECT_FLOAT_EQ(circle->sharedMaterial()->friction, 0.4f);
        if (round == 0) first = circle->sharedMaterial();
    }
    EXPECT_EQ(circle->sharedMaterial(), first);
    engine->input().setPlatform(Platform::Desktop);
}

TEST(ButtonDateTest, CarriesMinusOneUntilSetAndLogsOkOnClick) {
    // Built without a scene or object: the value and the click's log line need neither.
    ButtonDate b;
    EXPECT_EQ(b.ButtonIntValue(), -1);
    b.setButtonIntValue(4);
    EXPECT_EQ(b.ButtonIntValue(), 4);
    LogCapture log;
    b.OnClick();
    EXPECT_TRUE(log.contains("ok"));
}

}  // namespace
}  // namespace bb::test
