// Trigger volumes and collisions: which callbacks arrive, when and in what order.
#include "physics/physics_fixture.h"

namespace bb::test {
namespace {

// A ball is moved in and out of a trigger box, and the shared ContactLog shows which callbacks
// each side received. A move changes only the transform; the next physics step notices the overlap
// and sends enter, stay or exit. Most tests therefore move, run some steps and count lines. They
// cover the ways a contact can end: leaving, destruction, deactivation, a disabled collider, a
// switch to solid, a scene load. The last two tests let bodies fall on a floor and check collision
// reports.
class TriggerTest : public PhysicsTest {
protected:
    // A kinematic ball at x that a test moves through a volume at the origin.
    void SetUp() override {
        // Made before the ball, which makes its collider the older one; the order of callbacks
        // within a pair depends on this.
        volume = box("Volume", {0, 0, 0}, {2, 2, 2}, true);
        volume->addComponent<ContactLog>();
        // The ball's radius of 0.5 and the box's half width of 1 mean that they touch while x is
        // within 1.5 of the origin. The start at -5 and the exit at 5 are well clear.
        mover = ball("Mover", {-5, 0, 0}, 0.5f, true);
        mover->addComponent<ContactLog>();
    }
    void moveTo(float x) { mover->transform().setPosition({x, 0, 0}); }

    GameObject* volume = nullptr;
    GameObject* mover = nullptr;
};

TEST_F(TriggerTest, EnterOnceThenStayThenExitOnce) {
    steps(2);
    EXPECT_TRUE(ContactLog::lines().empty());
    moveTo(0);
    // Three steps inside give one enter and two stays. Of the two steps after leaving, the first
    // sends the exit and the second nothing.
    steps(3);
    moveTo(5);
    steps(2);
    EXPECT_EQ(linesOf("Volume"), (std::vector<std::string>{"triggerEnter:Mover", "triggerStay:Mover", "triggerStay:Mover",
                                                           "triggerExit:Mover"}));
    // Both objects hear it, the older collider's object first.
    EXPECT_EQ(linesOf("Mover"), (std::vector<std::string>{"triggerEnter:Volume", "triggerStay:Volume", "triggerStay:Volume",
                                                          "triggerExit:Volume"}));
    EXPECT_EQ(ContactLog::lines().front(), "Volume:triggerEnter:Mover");
}

TEST_F(TriggerTest, ABodyDestroyedInsideSendsExit) {
    moveTo(0);
    // One step to enter and one to stay, so the contact is established before the ball goes.
    steps(2);
    engine->destroy(mover);
    steps(1);  // removed at the end of this frame
    EXPECT_EQ(count("Volume:triggerExit:Mover"), 1u);
    steps(3);
    // Still one: the removal must also drop the pair, or later steps would report the exit again.
    EXPECT_EQ(count("Volume:triggerExit:Mover"), 1u);
    EXPECT_EQ(world->contactCount(), 0u);
}

TEST_F(TriggerTest, ABodyDeactivatedInsideSendsExitAndNothingMore) {
    moveTo(0);
    steps(2);
    mover->setActive(false);
    steps(1);
    EXPECT_EQ(count("Volume:triggerExit:Mover"), 1u);
    EXPECT_EQ(count("Mover:triggerExit:Volume"), 0u) << "an inactive object hears nothing";
    size_t before = ContactLog::lines().size();
    steps(3);
    EXPECT_EQ(ContactLog::lines().size(), before);
    // Back on, it enters again.
    mover->setActive(true);
    steps(1);
    EXPECT_EQ(count("Volume:triggerEnter:Mover"), 2u);
}

TEST_F(TriggerTest, ADeactivatedObjectDestroyedBeforeTheStepStillSendsItsExit) {
    moveTo(0);
    steps(2);
    mover->setActive(false);
    // The exit is still owed when the ball goes, since deactivation leaves it to the next step.
    // The removal itself has to send it.
    engine->destroy(mover);
    step(1, 0.001);  // no physics step in this frame; the object goes at its end
    EXPECT_EQ(count("Volume:triggerExit:Mover"), 1u);
}

TEST_F(TriggerTest, RetaggingOrRenamingInsideKeepsTheContact) {
    moveTo(0);
    steps(2);
    mover->setTag("Untagged");
    mover->setTag("Nothing");
    steps(2);
    EXPECT_EQ(count("Volume:triggerEnter:Mover"), 1u);
    EXPECT_EQ(count("Volume:triggerExit:Mover"), 0u);
    // Four steps inside: the first enters and the other three stay. A contact that was dropped and
    // remade by the new tag would show a second enter.
    EXPECT_EQ(count("Volume:triggerStay:Mover"), 3u);
    // The callback sees the new tag.
    class TagReader : public Behaviour {
    public:
        std::string seen;
        void onTriggerStay(Collider& o) override { seen = o.gameObject().tag(); }
    };
    // Added while the ball is already inside, so it hears a stay and no enter.
    auto* r = volume->addComponent<TagReader>();
    steps(1);
    EXPECT_EQ(r->seen, "Nothing");
}

TEST_F(TriggerTest, AnInactiveVolumeFiresNothingAndRaysMissIt) {
    volume->setActive(false);
    moveTo(0);
    steps(3);
    EXPECT_TRUE(ContactLog::lines().empty());
    // All layers and triggers are asked for, so only being inactive can keep the volume out. The
    // ball at the origin may be hit.
    for (auto& hit : world->raycastAll({0, 10, 0}, {0, -1, 0}, kInfinity, Layers::AllLayers,
                                        QueryTriggerInteraction::Collide))
        EXPECT_NE(hit.gameObject, volume);
    volume->setActive(true);
    steps(1);
    EXPECT_EQ(count("Volume:triggerEnter:Mover"), 1u);
}

TEST_F(TriggerTest, ADisabledColliderTakesNoPartButDisabledBehavioursStillHear) {
    volume->getComponent<ContactLog>()->setEnabled(false);
    moveTo(0);
    steps(1);
    EXPECT_EQ(count("Volume:triggerEnter:Mover"), 1u) << "scripts may enable themselves on contact";
    // Disabling the collider ends the contact, unlike disabling the behaviour above. The exit
    // comes with the next step, and the disabled log still records it.
    volume->getComponent<BoxCollider>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(count("Volume:triggerExit:Mover"), 1u);
}

TEST_F(TriggerTest, NoStepsRunWhileTimeStands) {
    engine->time().setTimeScale(0);
    moveTo(0);
    steps(10);
    // Ten frames pass, but at time scale 0 they add up to no physics time. The overlap is found in
    // the first step after time runs again.
    EXPECT_EQ(world->stepCount(), 0u);
    EXPECT_TRUE(ContactLog::lines().empty());
    engine->time().setTimeScale(1);
    steps(1);
    EXPECT_EQ(count("Volume:triggerEnter:Mover"), 1u);
}

TEST_F(TriggerTest, TwoStaticCollidersSendNothing) {
    // Scenery overlapping scenery: no body on either side.
    mover->getComponent<Rigidbody>()->setEnabled(false);
    // Destruction waits for the end of the frame, so the body is disabled first; otherwise it
    // would still take part in the first step.
    engine->destroy(mover->getComponent<Rigidbody>());
    moveTo(0);
    steps(3);
    EXPECT_TRUE(ContactLog::lines().empty());
}

TEST_F(TriggerTest, ACallbackThatHidesTheOtherEndsThePairCleanly) {
    // As the pupil's trigger script hides a door volume it walks into.
    class Hider : public Behaviour {
    public:
        // Runs while the enter is still being sent, so the pair has to survive one side going
        // inactive in the middle of its own callback.
        void onTriggerEnter(Collider& o) override { o.gameObject().setActive(false); }
    };
    mover->addComponent<Hider>();
    moveTo(0);
    steps(1);
    EXPECT_FALSE(volume->activeSelf());
    steps(2);
    EXPECT_EQ(count("Volume:triggerStay:Mover"), 0u);
    // The exit comes in a later step and goes to the ball alone, because the volume is inactive by
    // then.
    EXPECT_EQ(count("Mover:triggerExit:Volume"), 1u);
    EXPECT_EQ(world->contactCount(), 0u);
}

TEST_F(TriggerTest, LeavingTheSceneEndsContactsWithObjectsKeptAcrossTheLoad) {
    engine->dontDestroyOnLoad(*mover);
    moveTo(0);
    steps(2);
    volume->setActive(false);  // its exit waits for the next step, which never comes
    writeScene("Next", R"({"objects": []})");
    ASSERT_TRUE(engine->loadSceneNow("Next"));
    // The load sends the exit that was waiting. The count stays at one after two more steps, so it
    // is not sent a second time.
    EXPECT_EQ(count("Mover:triggerExit:Volume"), 1u);
    EXPECT_EQ(count("Volume:triggerExit:Mover"), 0u);
    steps(2);
    EXPECT_EQ(world->contactCount(), 0u);
    EXPECT_EQ(count("Mover:triggerExit:Volume"), 1u);
}

TEST_F(TriggerTest, SwitchingAVolumeToSolidEndsTheTriggerContact) {
    // As a jump pad that is solid while the player stands in its guard volume.
    moveTo(0);
    steps(2);
    // The two still overlap, so the trigger contact ends through the change of kind and not
    // through movement. Switching back starts a new contact with a second enter.
    volume->getComponent<BoxCollider>()->isTrigger = false;
    steps(2);
    EXPECT_EQ(count("Volume:triggerExit:Mover"), 1u);
    volume->getComponent<BoxCollider>()->isTrigger = true;
    steps(1);
    EXPECT_EQ(count("Volume:triggerEnter:Mover"), 2u);
}

// ---- collisions -------------------------------------------------------------------------

TEST_F(PhysicsTest, ABallLandingOnTheFloorCollidesOnceThenRests) {
    // The floor's top is at y 0, so a resting ball of radius 0.5 has its centre at 0.5.
    GameObject* floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    floor->addComponent<ContactLog>();
    GameObject* b = ball("Ball", {0, 2, 0});
    b->addComponent<ContactLog>();
    steps(120);
    EXPECT_EQ(count("Ball:collisionEnter:Floor"), 1u);
    EXPECT_EQ(count("Floor:collisionEnter:Ball"), 1u);
    EXPECT_EQ(count("Ball:collisionExit:Floor"), 0u);
    EXPECT_GT(count("Ball:collisionStay:Floor"), 50u);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
    ASSERT_FALSE(ContactLog::collisions().empty());
    // The ball's record: the floor pushes up, and it was falling onto it.
    const Collision* onBall = nullptr;
    // A record names the other party, so one whose object is the floor was received by the ball.
    // The loop keeps the last match.
    for (auto& c : ContactLog::collisions())
        if (c.gameObject == floor) onBall = &c;
    ASSERT_NE(onBall, nullptr);
    ASSERT_FALSE(onBall->contacts.empty());
    EXPECT_GT(onBall->contacts[0].normal.y, 0.9f);
    EXPECT_GT(onBall->relativeVelocity.y, 1.0f);  // the floor rises toward the falling ball
    // The floor has no body to report.
    EXPECT_EQ(onBall->rigidbody, nullptr);
}

TEST_F(PhysicsTest, ChildCollidersOfABodyReportToTheBodysObjectToo) {
    GameObject* floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    (void)floor;
    GameObject* car = object("Car", {0, 1, 0});
    car->addComponent<Rigidbody>();
    car->addComponent<ContactLog>();
    // Sits at the car's own position, and the car has no collider itself. The car therefore rests
    // at the wheel's radius, 0.4, and the enter logged on the car can only come from the child.
    GameObject* wheel = object("Wheel", {0, 1, 0}, car);
    wheel->addComponent<SphereCollider>()->radius = 0.4f;
    steps(60);
    EXPECT_EQ(count("Car:collisionEnter:Floor"), 1u);
    EXPECT_NEAR(car->transform().position().y, 0.4f, 0.03f);
    EXPECT_EQ(wheel->getComponent<SphereCollider>()->attachedRigidbody(), car->getComponent<Rigidbody>());
}

}  // namespace
}  // namespace bb::test
