// The character controller: ground, slopes, steps, walls and its hit callback.
#include <cmath>

#include "physics/physics_fixture.h"

namespace bb::test {
namespace {

// Adds a floor with its top at y 0 and a player with a controller and a contact log. The tests
// expect the player's centre to rest at y 1 and its side to reach 0.5 outwards. The controller
// moves when move() is called, while steps() brings new or shifted objects into the world and
// delivers trigger events, so most tests place things, step once and then walk.
class ControllerTest : public PhysicsTest {
protected:
    // The scene and the world already exist here, as the PhysicsTest constructor makes them. The
    // player starts 0.05 above its resting height, so it is not yet grounded, and the step at the
    // end brings floor and player into the world before the first move.
    void SetUp() override {
        floor = box("Floor", {0, -0.5f, 0}, {100, 1, 100});
        player = object("Player", {0, 1.05f, 0});
        cc = player->addComponent<CharacterController>();
        log = player->addComponent<ContactLog>();
        steps(1);
    }
    // Moves as a script would each frame: walk plus a little gravity.
    void walk(Vec3 perSecond, int frames) {
        for (int i = 0; i < frames; ++i) {
            // move() takes a distance and not a speed, hence the factor of 0.02: walking at 3 per
            // second is 0.06 per call. The extra 0.2 downwards keeps the controller pressed to the
            // ground, without which it would not count as grounded.
            cc->move(perSecond * Time::kFixedStep + Vec3(0, -0.2f, 0));
            steps(1);
        }
    }
    GameObject* slope(float degrees) {
        // The box turns about its own centre at z 10, so its middle plane has height tan(degrees)
        // × (z - 10), which the tests use to place the player.
        GameObject* s = box("Slope", {0, 0, 10}, {20, 0.5f, 40});
        s->transform().setEulerAngles({-degrees, 0, 0});  // rises toward +z
        steps(1);
        return s;
    }

    GameObject* floor = nullptr;
    GameObject* player = nullptr;
    CharacterController* cc = nullptr;
    ContactLog* log = nullptr;
};

TEST_F(ControllerTest, GroundedOnTheFloorAndNotInTheAir) {
    // No move has been made yet, so there is no ground contact to report, although the floor is
    // just 0.05 away.
    EXPECT_FALSE(cc->isGrounded());
    // Asks for far more than the gap of 0.05, so the floor has to cut the move short.
    cc->move({0, -0.5f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
    EXPECT_NEAR(player->transform().position().y, 1.0f, 0.02f);
    // Standing still with gravity keeps it grounded.
    for (int i = 0; i < 5; ++i) cc->move({0, -0.01f, 0});
    EXPECT_TRUE(cc->isGrounded());
    // A jump leaves the ground.
    cc->move({0, 0.5f, 0});
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(player->transform().position().y, 1.5f, 0.03f);
    // No step has run since SetUp, so the hits were reported from within move() itself. The count
    // is a minimum because several of the moves above press on the floor.
    EXPECT_GE(count("Player:controllerHit:Floor"), 1u);
}

TEST_F(ControllerTest, WalksAcrossTheFloorAtTheGivenSpeed) {
    walk({3, 0, 0}, 50);
    EXPECT_NEAR(player->transform().position().x, 3, 0.01f);
    EXPECT_NEAR(player->transform().position().y, 1.0f, 0.02f);
    EXPECT_TRUE(cc->isGrounded());
}

struct SlopeCase {
    float degrees;
    bool grounded;
    bool climbs;
};

class SlopeTest : public ControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, WalkableUpToTheSlopeLimit) {
    const SlopeCase& c = GetParam();
    GameObject* s = slope(c.degrees);
    // Stand on the slope and settle.
    float z = 15;
    // Height of the middle plane, plus half the thickness measured straight up, plus 1.2 of
    // clearance. For 20 degrees that is 1.82 + 0.27 + 1.2 = 3.29. A capsule of radius 0.5 and
    // height 2 rests 0.5 + 0.5 / cos above the surface, which is 1.5 at 60 degrees, so the extra
    // 0.3 below keeps it from starting inside the slope.
    float y = std::tan(c.degrees * kDeg2Rad) * (z - 10) + 0.25f / std::cos(c.degrees * kDeg2Rad) + 1.2f;
    player->transform().setPosition({0, y + 0.3f, z});
    steps(1);
    // Ten moves of 0.3 are more than enough to close the gap, and the last one leaves the flags
    // that are checked next.
    for (int i = 0; i < 10; ++i) cc->move({0, -0.3f, 0});
    EXPECT_EQ(cc->isGrounded(), c.grounded) << c.degrees << " degrees";
    if (!c.grounded) {
        // Ground too steep to stand on is reported as a side contact, like a wall.
        EXPECT_TRUE(cc->collisionFlags() & CollisionFlags::Sides);
    }
    // Walking up the slope.
    float before = player->transform().position().y;
    // Walks 25 × 0.04 = 1 unit along z, which means a climb of about 0.36 at 20 degrees and 0.84
    // at 40, both clear of the 0.1 limit.
    walk({0, 0, 2}, 25);
    float after = player->transform().position().y;
    EXPECT_EQ(after > before + 0.1f, c.climbs) << c.degrees << " degrees: " << before << " -> " << after;
    (void)s;
}

// The slope limit is left at its default, which these cases place between 40 and 60 degrees.
INSTANTIATE_TEST_SUITE_P(Slopes, SlopeTest,
                         ::testing::Values(SlopeCase{20, true, true}, SlopeCase{40, true, true},
                                           SlopeCase{60, false, false}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.degrees)) + "deg"; });

TEST_F(ControllerTest, SteepGroundSlidesTheControllerDown) {
    slope(60);
    player->transform().setPosition({0, std::tan(60 * kDeg2Rad) * 2 + 2.5f, 12});
    steps(1);
    float z0 = player->transform().position().z;
    // These moves point straight down, so any change in z must come from sliding along the slope.
    for (int i = 0; i < 20; ++i) cc->move({0, -0.2f, 0});
    EXPECT_LT(player->transform().position().z, z0 - 0.2f) << "pushed back down the slope";
    EXPECT_FALSE(cc->isGrounded());
}

struct StepCase {
    float height;
    bool climbs;
};

class StepTest : public ControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, ClimbsStepsUpToTheStepOffset) {
    const StepCase& c = GetParam();
    // The step stands on the floor and covers z 2 to 4. The walk of 60 × 0.06 = 3.6 units
    // therefore ends on top of it, before the far edge.
    box("Step", {0, c.height / 2, 3}, {4, c.height, 2});
    steps(1);
    walk({0, 0, 3}, 60);
    Vec3 p = player->transform().position();
    if (c.climbs) {
        EXPECT_GT(p.z, 3.0f);
        EXPECT_NEAR(p.y, 1.0f + c.height, 0.03f);
    } else {
        // The front face is at z 2 and the player reaches 0.5 ahead of its centre, so it must stop
        // at about 1.5.
        EXPECT_LT(p.z, 2.0f - 0.5f + 0.02f);
        EXPECT_TRUE(cc->collisionFlags() & CollisionFlags::Sides);
    }
    EXPECT_EQ(count("Player:controllerHit:Step") > 0, true);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepTest,
                         ::testing::Values(StepCase{0.15f, true}, StepCase{0.25f, true}, StepCase{0.6f, false}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.height * 100)) + "cm"; });

TEST_F(ControllerTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
    box("Wall", {0, 1, 2}, {20, 2, 0.5f});
    steps(1);
    // Asks for 2 units along both x and z. The wall's near face at 1.75 stops the centre near z
    // 1.25, while the x part should come through almost whole.
    walk({2, 0, 2}, 50);
    Vec3 p = player->transform().position();
    EXPECT_LT(p.z, 2 - 0.25f - 0.5f + 0.02f) << "never through the wall";
    EXPECT_GT(p.x, 1.8f) << "keeps the part of the move along the wall";
}

TEST_F(ControllerTest, TriggersSeeTheControllerAndDoNotStopIt) {
    GameObject* door = box("Door", {0, 1, 2}, {2, 2, 0.2f}, true);
    door->addComponent<ContactLog>();
    walk({0, 0, 2}, 50);
    EXPECT_GT(player->transform().position().z, 1.9f);
    // The walk ends at about z 2, inside the door, so many steps overlap it. One entry may be
    // logged on each side all the same.
    EXPECT_EQ(count("Door:triggerEnter:Player"), 1u);
    EXPECT_EQ(count("Player:triggerEnter:Door"), 1u);
    EXPECT_EQ(count("Player:controllerHit:Door"), 0u);
}

TEST_F(ControllerTest, ASensorVolumeOnThePlayerMeetsScenery) {
    // As the pupil's proximity volume notices a parked vehicle.
    GameObject* sensor = object("Sensor", {0, 1, 0}, player);
    auto* volume = sensor->addComponent<SphereCollider>();
    volume->radius = 2;
    volume->isTrigger = true;
    // The near face is at z 4.5 and the sensor reaches 2, so they meet when the player is at about
    // z 2.5. The walk ends at 3.6, where the player itself is still short of the car; just the
    // sensor can cause the events.
    GameObject* car = box("Car", {0, 1, 6}, {2, 2, 3});
    car->addComponent<ContactLog>();
    steps(1);
    EXPECT_EQ(count("Car:triggerEnter:Sensor"), 0u);
    EXPECT_EQ(count("Player:triggerEnter:Player"), 0u) << "a sensor never meets its own controller";
    walk({0, 0, 3}, 60);
    EXPECT_EQ(count("Car:triggerEnter:Sensor"), 1u);
    // The sensor has no log of its own. Its event reaches the log on the parent, whereas the car's
    // log names the sensor object itself.
    EXPECT_EQ(count("Player:triggerEnter:Car"), 1u) << "the controller's object hears its sensor";
    EXPECT_EQ(count("Player:triggerEnter:Floor"), 1u) << "a sensor that reaches the floor touches it";
    walk({0, 0, -3}, 60);
    EXPECT_EQ(count("Player:triggerExit:Car"), 1u);
}

TEST_F(ControllerTest, AHitCallbackThatDestroysWhatWasHitIsSafe) {
    class Smasher : public Behaviour {
    public:
        int hits = 0;
        // Runs while move() is still working on this contact, so move() must cope with the object
        // being switched off and destroyed under it. The floor counts as a hit too, hence the
        // check by name.
        void onControllerColliderHit(const ControllerColliderHit& h) override {
            ++hits;
            if (h.gameObject->name() == "Crate") {
                h.gameObject->setActive(false);
                engine().destroy(h.gameObject);
            }
        }
    };
    auto* s = player->addComponent<Smasher>();
    box("Crate", {0, 1, 1.5f}, {1, 1, 1});
    steps(1);
    walk({0, 0, 3}, 30);
    EXPECT_GT(s->hits, 0);
    EXPECT_EQ(engine->find("Crate"), nullptr);
    // The crate's near face is at z 1, so while it stands the player cannot get past about 0.5.
    // Coming beyond 1.5 shows that the walk of 1.8 units went on through the cleared space.
    EXPECT_GT(player->transform().position().z, 1.5f);
}

TEST_F(PhysicsTest, AControllerWithoutAWorldMovesFreely) {
    // Replaces the engine that owned the fixture's world and scene, so those pointers and the
    // helpers that use them must not be touched from here on.
    engine = std::make_unique<Engine>(EngineConfig{});
    Scene& s = engine->newScene("Bare");
    GameObject* g = s.createObject("Walker");
    auto* cc = g->addComponent<CharacterController>();
    // With nothing to collide with, the move is applied in full and no contact is reported.
    EXPECT_EQ(cc->move({1, 2, 3}), CollisionFlags::None);
    EXPECT_EQ(g->transform().position(), Vec3(1, 2, 3));
    EXPECT_FALSE(cc->isGrounded());
}

}  // namespace
}  // namespace bb::test
