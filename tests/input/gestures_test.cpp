// Gestures in a running engine: the object under the finger comes from a ray
// through the main camera, as the demon's on-screen arrows need it.
#include "platform/behaviour.h"
#include "platform/camera/screen_pick.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// Walks while a finger is held on the object named "Right", as a demon would.
class ArrowWalker : public Behaviour {
public:
    float horizontal = 0;
    void update() override {
        for (const Gesture& g : engine().input().gestures())
            if (g.phase == GesturePhase::Held && g.pickedObject && g.pickedObject->name() == "Right") horizontal = 0.7f;
        getComponent<CharacterController>()->move(Vec3(horizontal, 0, 0) * engine().time().deltaTime());
        horizontal = 0;  // renewed every frame the finger stays
    }
};

class GestureTest : public EngineTest {
protected:
    GestureTest() {
        engine->addModule(std::make_unique<PhysicsWorld>());
        pickGesturesThroughMainCamera(*engine);
        engine->input().setScreenSize({1280, 720});
        Scene& s = engine->newScene("Demon");
        GameObject* cam = s.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 0, -10});
        cam->addComponent<Camera>();
        GameObject* right = s.createObject("Right");
        right->transform().setPosition({3, 0, 0});
        right->addComponent<BoxCollider>();
        demon = s.createObject("demon");
        demon->transform().setPosition({-3, 5, 0});
        demon->addComponent<CharacterController>();
        demon->addComponent<ArrowWalker>();
        step();
    }
    // Where the "Right" arrow is on screen.
    Vec2 rightOnScreen() {
        Camera* c = Camera::main(*engine);
        Vec3 p = c->worldToScreenPoint({3, 0, 0});
        return {p.x, p.y};
    }
    GameObject* demon = nullptr;
};

TEST_F(GestureTest, HoldingTheRightArrowWalksAndLettingGoStopsAtOnce) {
    Vec2 p = rightOnScreen();
    ASSERT_GT(p.x, 640);
    float x0 = demon->transform().position().x;
    engine->input().injectTouch(0, p, TouchPhase::Began);
    step(60, 1.0 / 60);  // one second held
    float walked = demon->transform().position().x - x0;
    EXPECT_NEAR(walked, 0.7f, 0.02f);
    engine->input().injectTouch(0, p, TouchPhase::Ended);
    step();
    float x1 = demon->transform().position().x;
    step(10);
    EXPECT_FLOAT_EQ(demon->transform().position().x, x1);
}

TEST_F(GestureTest, AFingerOnEmptySkyPicksNothing) {
    engine->input().injectTouch(0, {100, 700}, TouchPhase::Began);
    step();
    ASSERT_FALSE(engine->input().gestures().empty());
    EXPECT_FALSE(engine->input().gestures()[0].pickedObject);
}

}  // namespace
}  // namespace bb::test
