// The bus's mover, and the arrival at the class selection as the game ships it: the
// bus drives in and stops, then a child taps the school door and the class board.
#include <gtest/gtest.h>

#include "activities/PointWalker.h"
#include "activities/TouchClassSelection.h"
#include "frontend/frontend_fixture.h"
#include "platform/anim/animator.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/ObjectMove.h"

namespace bb::test {
namespace {

TEST(ObjectMoveTest, EachFlagMovesBySpeedTimesFrameTimeAlongItsOwnAxis) {
    // The mover is turned a quarter to the right: its forward is world +x, its right
    // world -z.
    const struct {
        const char* what;
        bool forward, right, left;
        Vec3 moved;
    } cases[] = {
        {"forward", true, false, false, {3, 0, 0}},
        {"right", false, true, false, {0, 0, -3}},
        {"left", false, false, true, {0, 0, 3}},
        {"forward and right", true, true, false, {3, 0, -3}},
        {"right and left", false, true, true, {0, 0, 0}},
        {"none", false, false, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        GameObject* bus = engine.newScene("Road").createObject("Bus");
        bus->transform().setPosition({1, 0, 1});
        bus->transform().setRotation(eulerDegrees({0, 90, 0}));
        auto* mover = bus->addComponent<ObjectMove>();
        mover->MoveForward = c.forward;
        mover->MoveRight = c.right;
        mover->MoveLeft = c.left;
        mover->Speed = 1.5f;
        for (int i = 0; i < 40; ++i) engine.frame(0.05);  // 2 s
        Vec3 moved = bus->transform().position() - Vec3(1, 0, 1);
        EXPECT_NEAR(moved.x, c.moved.x, 1e-3f);
        EXPECT_NEAR(moved.y, c.moved.y, 1e-3f);
        EXPECT_NEAR(moved.z, c.moved.z, 1e-3f);
    }
}

TEST(ObjectMoveTest, ClearingMoveForwardStopsTheBusWhereItIs) {
    Engine engine;
    GameObject* bus = engine.newScene("Road").createObject("Bus");
    auto* mover = bus->addComponent<ObjectMove>();
    EXPECT_EQ(mover->Speed, 2.0f);
    mover->MoveForward = true;
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
    stopBus(bus);
    const Vec3 stoppedAt = bus->transform().position();
    EXPECT_NEAR(stoppedAt.z, 1.0f, 1e-3f);
    for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60);
    EXPECT_EQ(bus->transform().position(), stoppedAt);
    stopBus(nullptr);  // a cut-scene without a bus
}

// "Class Selection" as shipped, after "Tutorial" was set: the bus arrival plays.
class ArrivalTest : public FrontendTest {
protected:
    ArrivalTest() {
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        engine->addModule(std::make_unique<PhysicsWorld>());
        engine->addModule(std::make_unique<UiModule>());
        engine->input().setScreenSize({1280, 720});
        store().setInt(keys::Tutorial, 1);
        writeScene("Class Selection", assetFile("scenes/Class Selection.json"));
        EXPECT_TRUE(engine->loadSceneNow("Class Selection"));
        step(1);
    }
    Vec3 bus() { return at("Bus")->transform().position(); }
    // A tap as a finger's mouse gives it: down and up on the object's screen point.
    void tap(const std::string& path) {
        Camera* cam = Camera::main(*engine);
        ASSERT_NE(cam, nullptr);
        Vec3 p = cam->worldToScreenPoint(at(path)->transform().position());
        ASSERT_GT(p.z, 0) << path << " is behind the camera";
        engine->input().injectMouseMove(Vec2(p));
        engine->input().injectMouseButton(0, true);
        step(1);
        engine->input().injectMouseButton(0, false);
        step(1);
    }
};

TEST_F(ArrivalTest, TheBusDrivesInAndStandsStillFromTheStopStepOn) {
    EXPECT_TRUE(shown("Bus"));
    const Vec3 start = bus();
    seconds(2);
    EXPECT_GT(bus().x, start.x + 7) << "4 units a second along its forward, world +x";
    seconds(2.9);  // just before the stop step at 5 s
    const Vec3 late = bus();
    EXPECT_GT(late.x, start.x + 19);
    seconds(0.2);
    ASSERT_TRUE(shown("Kid0")) << "the stop step has run";
    EXPECT_FALSE(at("Bus")->getComponent<ObjectMove>()->MoveForward);
    const Vec3 stopped = bus();
    seconds(4.5);  // the pupils' shot, until just before the bus is hidden
    ASSERT_TRUE(shown("Bus"));
    EXPECT_EQ(bus(), stopped);
    // It stopped in front of the school, beside the path to the door.
    EXPECT_NEAR(stopped.x, -2.5f, 0.2f);
    EXPECT_NEAR(stopped.z, at("Env/School/MainDoor")->transform().position().z - 3.9f, 0.1f);
}

TEST_F(ArrivalTest, TwoTapsOnTheDoorWalkThePupilInAndTheBoardOpensTheClasses) {
    seconds(10.1);
    ASSERT_TRUE(shown("Canvas/DoorInstruction"));
    EXPECT_FALSE(shown("Canvas/Panel"));
    auto* taps = at("Classes")->getComponent<TouchClassSelection>();
    auto* walker = at("Hero")->getComponent<PointWalker>();

    tap("Env/School/MainDoor");
    EXPECT_EQ(taps->MainDoor, 1);
    EXPECT_TRUE(at("Env/School/MainDoor")->getComponent<Animator>()->enabled()) << "the door opens";
    EXPECT_FALSE(walker->moving);
    tap("Env/School/MainDoor");
    EXPECT_TRUE(walker->moving);
    auto* pupilAnim = at("Hero")->getComponentInChildren<Animator>();
    ASSERT_NE(pupilAnim, nullptr);
    EXPECT_TRUE(pupilAnim->getBool("run"));
    EXPECT_FALSE(shown("Canvas/DoorInstruction"));
    EXPECT_EQ(at("Env/School/MainDoor")->tag(), "Untagged");

    seconds(3);
    EXPECT_FALSE(walker->moving) << "the walk ends in the doorway";
    EXPECT_FALSE(pupilAnim->getBool("run"));
    EXPECT_NEAR(at("Hero")->transform().position().z, at("Walk/DoorStep")->transform().position().z, 0.8f);
    ASSERT_TRUE(shown("Canvas/ClassInstruction"));
    EXPECT_FALSE(shown("Canvas/Panel"));

    tap("Env/ClassBoard");
    EXPECT_TRUE(shown("Canvas/Panel"));
    EXPECT_FALSE(shown("Canvas/ClassInstruction"));
    // The same tap does not go on to press the class that opened under the finger.
    EXPECT_FALSE(shown("VideoDialog"));
    EXPECT_FALSE(shown("PayDialog"));
}

}  // namespace
}  // namespace bb::test
