// Rigid bodies: who drives whom, constraints, forces and drag.
#include <cmath>

#include "physics/physics_fixture.h"

namespace bb::test {
namespace {

using RC = std::vector<int>;

TEST_F(PhysicsTest, DynamicBodiesFallAndKinematicOnesFollowTheirTransforms) {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* dyn = ball("Dynamic", {0, 3, 0});
    GameObject* kin = ball("Kinematic", {5, 3, 0}, 0.5f, true);
    steps(25);  // half a second of fall
    EXPECT_LT(dyn->transform().position().y, 2.0f);
    EXPECT_FLOAT_EQ(kin->transform().position().y, 3.0f);
    // The kinematic one goes where its transform is put and stays there.
    kin->transform().setPosition({5, 1, 0});
    steps(10);
    EXPECT_FLOAT_EQ(kin->transform().position().y, 1.0f);
    RaycastHit hit;
    // The ray checks the collision shape and not just the transform: with the ball's centre at y 1
    // and radius 0.5, its top is at 1.5, which is 3.5 below the origin at y 5.
    ASSERT_TRUE(world->raycast({5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, kin);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsTest, AKinematicBodyPushesADynamicOneOutOfItsWay) {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* crate = object("Crate", {0, 0.5f, 0});
    crate->addComponent<BoxCollider>();
    crate->addComponent<Rigidbody>();
    GameObject* pusher = object("Pusher", {-3, 0.5f, 0});
    pusher->addComponent<BoxCollider>();
    pusher->addComponent<Rigidbody>()->isKinematic = true;
    steps(10);
    // The target advances 0.05 per step, from -3 to -0.05. If both boxes are one unit wide, they
    // touch when the pusher's centre reaches -1, at i = 40, so the remaining steps push the crate.
    for (int i = 0; i < 60; ++i) {
        pusher->getComponent<Rigidbody>()->movePosition({-3 + 0.05f * i, 0.5f, 0});
        steps(1);
    }
    // The last pass has i = 59, not 60, so the expected end is -3 + 2.95 = -0.05.
    EXPECT_NEAR(pusher->transform().position().x, -3 + 0.05f * 59, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 0.3f);
}

// Bullet's contact pools hold a few dozen pairs; more in contact at once come from the
// heap and rest just the same.
TEST_F(PhysicsTest, MoreBodiesInContactThanThePoolsHoldAllComeToRest) {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<GameObject*> balls;
    // A 10 by 10 grid with 2 units between centres. The balls have radius 0.5 and so never start
    // in touch with each other; the contacts under test are the 100 between ball and floor.
    for (int i = 0; i < 100; ++i) balls.push_back(ball("Ball", {-9.5f + 2.0f * float(i % 10), 1, -9.5f + 2.0f * float(i / 10)}));
    steps(100);
    // A ball of radius 0.5 on a floor whose top is y 0 rests with its centre at 0.5. One that had
    // lost its contact would be far below that after 100 steps.
    for (GameObject* b : balls) EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f) << "on the floor, not through it";
}

// The physics step writes the transform of a dynamic body, so a position set by hand has to be
// told apart from the body's own result and carried back into the simulation.
TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    GameObject* b = ball("Ball", {0, 0, 0});
    auto* rb = b->getComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = {2, 0, 0};
    steps(5);
    // Five steps of 0.02 s at 2 units per second make 0.2 units. The same distance is expected
    // again after the teleport, giving 10.2.
    EXPECT_NEAR(b->transform().position().x, 0.2f, 1e-3f);
    b->transform().setPosition({10, 5, 0});
    steps(5);
    EXPECT_NEAR(b->transform().position().x, 10.2f, 1e-3f);
    // Gravity is off and the velocity has no y part, so the height given by the teleport must
    // hold.
    EXPECT_NEAR(b->transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity.x, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, SwitchingKinematicOffLetsTheBodyFall) {
    GameObject* b = ball("Ball", {0, 5, 0}, 0.5f, true);
    steps(10);
    EXPECT_FLOAT_EQ(b->transform().position().y, 5.0f);
    // This is a plain field write with no call to announce it, so the change has to be picked up
    // by the steps that follow.
    b->getComponent<Rigidbody>()->isKinematic = false;
    steps(25);
    EXPECT_LT(b->transform().position().y, 4.0f);
    b->getComponent<Rigidbody>()->isKinematic = true;
    // Clears the speed gained in the fall, so the check below starts from a body that is both
    // kinematic and at rest.
    b->getComponent<Rigidbody>()->velocity = Vec3(0);
    float y = b->transform().position().y;
    steps(10);
    EXPECT_FLOAT_EQ(b->transform().position().y, y);
}

// The two flags are expected results and independent of each other: a body frozen in y must still
// spin, and one with frozen rotation must still fall.
struct ConstraintCase {
    const char* name;
    int constraints;
    bool moves;    // falls under gravity
    bool spins;    // turns under a torque
};

class ConstraintTest : public PhysicsTest, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(ConstraintTest, FrozenAxesDoNotMove) {
    const ConstraintCase& c = GetParam();
    GameObject* b = object("Box", {0, 5, 0});
    b->addComponent<BoxCollider>();
    auto* rb = b->addComponent<Rigidbody>();
    rb->constraints = c.constraints;
    // A torque lasts for one step, so it is added again before each of the 25. It acts about y
    // alone, which is why freezing all rotation and freezing just y give the same expected result.
    for (int i = 0; i < 25; ++i) {
        rb->addTorque({0, 5, 0});
        steps(1);
    }
    Vec3 p = b->transform().position();
    // Comparing the bool with the flag tests both directions: a free body must have dropped by
    // more than 0.1, and a frozen one must not have.
    EXPECT_EQ(p.y < 4.9f, c.moves) << c.name << " y=" << p.y;
    EXPECT_NEAR(p.x, 0, 1e-4f);
    // The dot product with the identity quaternion is the cosine of half the turned angle, and abs
    // is needed because q and -q are the same rotation. The limit 0.999 means a turn of about 5
    // degrees. A body near a full turn would also read as unturned, so keep that in mind when
    // changing the torque or the step count.
    float turned = std::abs(glm::dot(b->transform().rotation(), Quat(1, 0, 0, 0)));
    EXPECT_EQ(turned < 0.999f, c.spins) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Constraints, ConstraintTest,
                         ::testing::Values(ConstraintCase{"none", RigidbodyConstraints::None, true, true},
                                           ConstraintCase{"position y", RigidbodyConstraints::FreezePositionY, false, true},
                                           ConstraintCase{"rotation", RigidbodyConstraints::FreezeRotation, true, false},
                                           ConstraintCase{"rotation y only", RigidbodyConstraints::FreezeRotationY, true, false},
                                           ConstraintCase{"all", RigidbodyConstraints::FreezeAll, false, false}),
                         [](const auto& info) {
                             // Test names may not contain spaces, so "position y" becomes
                             // "position_y".
                             std::string n = info.param.name;
                             for (auto& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(PhysicsTest, FreezingAllThenReleasingResumesMotion) {
    GameObject* b = ball("Robot", {0, 10, 0});
    auto* rb = b->getComponent<Rigidbody>();
    steps(10);
    // Set in mid-fall, so the freeze has to stop a body that already has speed.
    rb->constraints = RigidbodyConstraints::FreezeAll;
    // One step lets the new constraints reach the body before the reference height is read.
    steps(1);
    float y = b->transform().position().y;
    steps(20);
    EXPECT_FLOAT_EQ(b->transform().position().y, y);
    // The velocity must be cleared and not merely held back; otherwise the old fall speed would
    // return on release.
    EXPECT_EQ(rb->velocity, Vec3(0));
    rb->constraints = RigidbodyConstraints::None;
    steps(10);
    // Starting again from rest, ten steps under gravity give a drop of roughly 0.2, so 0.1 leaves
    // a margin.
    EXPECT_LT(b->transform().position().y, y - 0.1f);
}

// One second of a force mode on a 2 kg body without gravity, applied at every step
// (from a script's fixedUpdate) or once.
struct ForceCase {
    const char* name;
    ForceMode mode;
    bool everyStep;
    // Speed along x after 50 steps of 0.02 s. It also scales the tolerance of the check, so a case
    // expecting 0 would leave no room for rounding.
    float expectedSpeed;
};

// Pushes from fixedUpdate, so the force is added once per physics step and not once per frame. The
// test sets the fields after addComponent and before the first step; with the defaults it would
// push with a plain force at every step.
class Pusher : public Behaviour {
public:
    ForceMode mode = ForceMode::Force;
    bool everyStep = true;
    bool relative = false;
    int pushes = 0;
    void fixedUpdate() override {
        // The counter doubles as the "already done" mark for the single push, so resetting it to 0
        // would allow another one.
        if (!everyStep && pushes > 0) return;
        ++pushes;
        auto* rb = getComponent<Rigidbody>();
        if (relative) rb->addRelativeForce({10, 0, 0}, mode);
        else rb->addForce({10, 0, 0}, mode);
    }
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, SpeedAfterOneSecond) {
    const ForceCase& c = GetParam();
    GameObject* b = ball("Ball", {0, 0, 0});
    auto* rb = b->getComponent<Rigidbody>();
    rb->mass = 2;
    rb->useGravity = false;
    auto* p = b->addComponent<Pusher>();
    p->mode = c.mode;
    p->everyStep = c.everyStep;
    steps(50);
    // Checks the number of pushes first, so that a wrong speed below can be put down to the force
    // mode and not to missed or doubled fixedUpdate calls.
    EXPECT_EQ(p->pushes, c.everyStep ? 50 : 1);
    // The tolerance is 0.1 percent of the expected speed, since the cases range from 0.1 to 500.
    EXPECT_NEAR(rb->velocity.x, c.expectedSpeed, c.expectedSpeed * 1e-3f) << c.name;
    EXPECT_NEAR(rb->velocity.y, 0, 1e-4f);
}

// The push is 10 and the mass 2. Force gives 10 / 2 = 5 per second, so 5 after one second, or 5 ×
// 0.02 = 0.1 from a single step. Acceleration leaves out the mass and gives 10. Impulse adds 10 /
// 2 = 5 at once, so 250 over 50 steps. VelocityChange adds the full 10, so 500.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"ForceEveryStep", ForceMode::Force, true, 5},
                                           ForceCase{"AccelerationEveryStep", ForceMode::Acceleration, true, 10},
                                           ForceCase{"ImpulseEveryStep", ForceMode::Impulse, true, 250},
                                           ForceCase{"VelocityChangeEveryStep", ForceMode::VelocityChange, true, 500},
                                           ForceCase{"ForceOnce", ForceMode::Force, false, 0.1f},
                                           ForceCase{"ImpulseOnce", ForceMode::Impulse, false, 5},
                                           ForceCase{"VelocityChangeOnce", ForceMode::VelocityChange, false, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ARelativeForcePushesAlongTheBodysOwnAxes) {
    GameObject* b = ball("Car", {0, 0, 0});
    b->transform().setEulerAngles({0, 90, 0});  // its right (+x) now points along world -z
    auto* rb = b->getComponent<Rigidbody>();
    rb->useGravity = false;
    // Keeps the body's axes where the line above put them, so the right vector read at the end is
    // the one the push used.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* p = b->addComponent<Pusher>();
    p->relative = true;
    p->mode = ForceMode::VelocityChange;
    p->everyStep = false;
    // The push happens once, so after a second step the speed must still be 10 and not 20.
    steps(2);
    // The direction is taken from the transform, so the sign convention for angles is not written
    // down twice. The last check then makes sure that the push really went along z and not along
    // world x.
    Vec3 expected = b->transform().right() * 10.0f;
    EXPECT_NEAR(rb->velocity.x, expected.x, 1e-3f);
    EXPECT_NEAR(rb->velocity.z, expected.z, 1e-3f);
    EXPECT_NEAR(std::abs(rb->velocity.z), 10, 1e-3f);
}

TEST_F(PhysicsTest, ForcesAddedBetweenStepsWaitForTheNextStep) {
    GameObject* b = ball("Ball", {0, 0, 0});
    auto* rb = b->getComponent<Rigidbody>();
    rb->useGravity = false;
    // Even a direct velocity change is held until a step runs, so reading the velocity straight
    // afterwards still gives zero.
    rb->addForce({0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_EQ(rb->velocity, Vec3(0));
    // The frame lasts a quarter of the 0.02 s step. The waiting force must neither be applied nor
    // be dropped at the end of such a frame.
    step(1, 0.005);  // a frame without a physics step
    EXPECT_EQ(rb->velocity, Vec3(0));
    steps(1);
    EXPECT_NEAR(rb->velocity.z, 3, 1e-4f);
    steps(1);
    EXPECT_NEAR(rb->velocity.z, 3, 1e-4f) << "applied once, not again";
}

TEST_F(PhysicsTest, DragSlowsAndGravityCanBeOff) {
    GameObject* b = ball("Ball", {0, 0, 0});
    auto* rb = b->getComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 1;
    rb->velocity = {4, 0, 0};
    steps(50);
    // Each step divides the speed by 1 + drag × 0.02 = 1.02, so 4 becomes about 1.486 after 50
    // steps. Multiplying by 0.98 instead would give about 1.457, well outside the tolerance, so
    // this pins the formula itself.
    EXPECT_NEAR(rb->velocity.x, 4 * std::pow(1 / 1.02f, 50.0f), 1e-3f);
    EXPECT_NEAR(b->transform().position().y, 0, 1e-5f);
}

TEST_F(PhysicsTest, BadValuesFromScriptsAreIgnored) {
    GameObject* b = ball("Ball", {0, 0, 0});
    auto* rb = b->getComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = 0;  // counts as a tiny mass, never as static
    // The next three calls each carry one value that is not finite. Such a call is dropped as a
    // whole and not just in the broken component.
    rb->addForce({NAN, 0, 0}, ForceMode::Impulse);
    rb->addForce({0, INFINITY, 0});
    rb->movePosition({NAN, 1, 1});
    steps(3);
    Vec3 p = b->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // Exact equality matters here: had the finite y and z of the movePosition call been used, the
    // body would have left the origin.
    EXPECT_EQ(p, Vec3(0));

    // Broken values written straight into fields and transforms: the world goes on.
    GameObject* faller = ball("Faller", {5, 5, 0});
    GameObject* wall = box("Wall", {10, 0, 0}, {1, 1, 1});
    // Fields can hold anything, because no setter stands between the script and the value. The
    // broken numbers must be caught when a step reads them.
    rb->velocity = {NAN, 0, 0};
    rb->drag = NAN;
    rb->mass = NAN;
    wall->transform().setPosition({NAN, 0, 0});
    wall->getComponent<BoxCollider>()->size = {INFINITY, 1, 1};
    steps(10);
    p = b->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The untouched ball shows that the rest of the world still moves while the broken bodies are
    // in it.
    EXPECT_LT(faller->transform().position().y, 5.0f);
    EXPECT_TRUE(std::isfinite(faller->transform().position().y));
    RaycastHit hit;
    // Queries must keep working as well: a box with a NaN position and an infinite size must
    // neither hide the faller from the ray nor be hit in its place.
    EXPECT_TRUE(world->raycast({5, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, faller);
}

TEST_F(PhysicsTest, RigidbodyFieldsComeFromSceneFilesAndCopies) {
    writeScene("Bodies", R"({"objects": [
        {"name": "Ball", "position": [0, 3, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.25, "isTrigger": false}},
            {"type": "Rigidbody", "fields": {"mass": 0.5, "drag": 0.1, "useGravity": false,
                                             "isKinematic": false, "constraints": 112, "velocity": [1, 0, 0]}}]},
        {"name": "Goal", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 3, 1],
                                                                          "center": [0, 1.5, 0]}}]},
        {"name": "Player", "components": [{"type": "CharacterController",
             "fields": {"height": 1.8, "radius": 0.4, "slopeLimit": 50, "stepOffset": 0.25, "center": [0, 0.9, 0]}}]},
        {"name": "Pill", "components": [{"type": "CapsuleCollider", "fields": {"direction": 2, "height": 3}}]}
    ]})");
    ASSERT_TRUE(engine->loadSceneNow("Bodies"));
    GameObject* ballObj = engine->find("Ball");
    auto* rb = ballObj->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 0.5f);
    // The file stores the constraints as a plain number, so 112 is part of the scene format:
    // changing the value of FreezeRotation would change what saved scenes mean.
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_FLOAT_EQ(ballObj->getComponent<SphereCollider>()->radius, 0.25f);
    auto* cc = engine->find("Player")->getComponent<CharacterController>();
    EXPECT_FLOAT_EQ(cc->stepOffset, 0.25f);
    EXPECT_FLOAT_EQ(engine->find("Pill")->getComponent<CapsuleCollider>()->height, 3.0f);
    // Copied before the test runs a step, so the values compared below are still those of the
    // file.
    GameObject* copy = engine->instantiate(*ballObj);
    EXPECT_FLOAT_EQ(copy->getComponent<Rigidbody>()->mass, 0.5f);
    EXPECT_FLOAT_EQ(copy->getComponent<SphereCollider>()->radius, 0.25f);
    // Velocity is copied like any other field. With a drag of 0.1, a single step would already
    // have brought it below 1.
    EXPECT_EQ(copy->getComponent<Rigidbody>()->velocity, Vec3(1, 0, 0));
    EXPECT_TRUE(engine->find("Goal")->getComponent<BoxCollider>()->isTrigger);
}

}  // namespace
}  // namespace bb::test
