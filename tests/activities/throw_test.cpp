// The ball throw on a fixture ground: a ball with its aiming bar, a goal volume and
// the counters; goals are sent to the ball as its trigger contacts.
#include "activities/ThrowBall.h"
#include "activity_fixture.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace bb::test {
namespace {

// Plays ball throws against the aiming bar and checks force, score, timing and the final verdict.
// The constructor wires ball, bar, counters and effects, lets one frame pass and then calls
// Setting with seven throws and no goals. Each throw goes through shoot, which sets the bar, hits
// and may send the goal contact, and then finishThrow, which waits until the ball can be hit
// again. Whether a throw scores depends on that contact and not on the bar value.
class ThrowTest : public ActivityTest {
protected:
    ThrowTest() {
        engine->addModule(std::make_unique<PhysicsWorld>());
        Scene& s = engine->newScene("Level");
        qm = s.createObject("Controller")->addComponent<QuestManager>();
        GameObject* ballObj = s.createObject("Ball");
        ballObj->transform().setPosition({0, 0, 0});
        body = ballObj->addComponent<Rigidbody>();
        body->isKinematic = true;
        // Gravity stays off so that the upward speed after a shot comes from the two forces alone.
        body->useGravity = false;
        ballObj->addComponent<SphereCollider>();
        ball = ballObj->addComponent<ThrowBall>();
        GameObject* goal = s.createObject("GoalMouth");
        goal->setTag("Goal");
        goal->transform().setPosition({0, -50, 0});  // out of every flight: goals are sent by the tests
        goalVolume = goal->addComponent<BoxCollider>();
        goalVolume->isTrigger = true;
        GameObject* target = s.createObject("Target");
        // Twenty units ahead of the ball and one above it; the expected forces in the zone test
        // are worked out from these distances.
        target->transform().setPosition({0, 1, 20});
        ball->Target = target;
        GameObject* hud = s.createObject("ThrowBar");
        hud->addComponent<Canvas>();
        ball->Scroll = s.createObject("Bar", hud)->addComponent<Scrollbar>();
        ball->HitButton = s.createObject("Hit", hud);
        ball->GoalText = s.createObject("Goals", hud)->addComponent<Text>();
        ball->ThrowText = s.createObject("Throws", hud)->addComponent<Text>();
        ball->GoalImageEffect = s.createObject("GoalEffect", hud);
        ball->MissedImageEffect = s.createObject("MissedEffect", hud);
        ball->GoalImageEffect->setActive(false);
        ball->MissedImageEffect->setActive(false);
        ball->BallPosition = s.createObject("Spot");
        step(1);
        ball->Setting(7, 0);
    }
    // A shot from the given bar value; a goal is the ball entering the goal volume.
    void shoot(float barValue, bool scores) {
        // The bar is set right before the hit, with no frame between, so the sweep cannot move it
        // off the wanted value.
        ball->Scroll->value = barValue;
        ball->BallHit();
        step(2);
        if (scores) ball->onTriggerEnter(*goalVolume);
    }
    // The rest of the throw: flight, result, the ball placed again.
    void finishThrow() { seconds(7.05); }

    ThrowBall* ball = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* goalVolume = nullptr;
};

TEST_F(ThrowTest, TheMarkerSweepsTheBarInFiveSecondsAndTurnsAtItsEnds) {
    EXPECT_EQ(ball->ThrowText->text, "7");
    EXPECT_EQ(ball->GoalText->text, "0");
    // Starting from 0 the marker moves 0.2 a second: 0.5 after 2.5 s, 1 after 5 s, and one second
    // back down gives 0.8.
    ball->Scroll->value = 0;
    seconds(2.5);
    EXPECT_NEAR(ball->Scroll->value, 0.5f, 0.01f);
    seconds(2.5);
    EXPECT_NEAR(ball->Scroll->value, 1.0f, 0.01f);
    seconds(1.0);
    EXPECT_NEAR(ball->Scroll->value, 0.8f, 0.01f) << "turned down at the top";
    ball->BallHit();
    float stopped = ball->Scroll->value;
    seconds(3);
    EXPECT_EQ(ball->Scroll->value, stopped) << "no sweep while the ball flies";
    EXPECT_FLOAT_EQ(ball->ScrollValue, stopped);
}

struct ZoneCase {
    float bar;
    const char* verdict;
    float sideways;  // x speed after the shot's physics step: 1 from the plain force, 10 from the wide one
};

TEST_F(ThrowTest, TheGreenZoneIncludesItsEndsAndAMissGoesWideBelowItAndHighAboveIt) {
    const ZoneCase cases[] = {{0.4f, "right", 1}, {0.5f, "right", 1}, {0.6f, "right", 1},
                              {0.39f, "wrong", 10}, {0.61f, "wrong", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        // Lines of the previous case would otherwise satisfy the search for "right" or "wrong".
        // Position and velocity are reset as well, because the push depends on where the ball is
        // relative to the target.
        log.clear();
        ball->transform().setPosition({0, 0, 0});
        body->isKinematic = true;
        body->velocity = {0, 0, 0};
        shoot(c.bar, false);
        seconds(0.05);
        EXPECT_TRUE(log.contains(c.verdict));
        EXPECT_FALSE(body->isKinematic);
        // One physics step of the two forces on a 1 kg ball: dv = F × 0.02.
        EXPECT_NEAR(body->velocity.x, c.sideways * 0.02f, 1e-3f);
        // At 0.5 the forces add up to 2 and give 0.04 upward; at 0.61 they add up to 151 and give
        // 3.02.
        float up = (c.bar > 0.6f ? 150.0f : 1.0f) + 1.0f;  // first force, then −Direction.y × 1
        EXPECT_NEAR(body->velocity.y, up * 0.02f, 1e-3f);
        // 50 from the first force plus 50 for each of the 20 units to the target makes 1050, or a
        // speed of 21 after one step.
        EXPECT_NEAR(body->velocity.z, (50.0f + 20.0f * 50.0f) * 0.02f, 1e-2f);
        finishThrow();
    }
}

TEST_F(ThrowTest, AGoalShowsItsEffectAndBothEffectsGoSixSecondsAfterTheShot) {
    shoot(0.5f, true);
    EXPECT_TRUE(ball->GoalImageEffect->activeSelf());
    EXPECT_EQ(ball->GoalText->text, "1");
    EXPECT_FALSE(ball->HitButton->activeSelf());
    // A miss shows its effect about four seconds after the shot, as the second half of the test
    // confirms; after a goal it must stay hidden at that point.
    seconds(4.05);
    EXPECT_FALSE(ball->MissedImageEffect->activeSelf());
    seconds(2.0);
    EXPECT_FALSE(ball->GoalImageEffect->activeSelf());
    EXPECT_FALSE(ball->HitButton->activeSelf());
    seconds(1.0);
    EXPECT_TRUE(ball->HitButton->activeSelf());
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(ball->allowScroll);

    shoot(0.1f, false);
    seconds(4.05);
    EXPECT_TRUE(ball->MissedImageEffect->activeSelf());
    seconds(2.0);
    EXPECT_FALSE(ball->MissedImageEffect->activeSelf());
}

TEST_F(ThrowTest, ABallBouncingOutAndInAgainScoresOnce) {
    shoot(0.5f, true);
    // The contact is repeated within the same throw and must not count; only after finishThrow may
    // the ball score again.
    ball->onTriggerEnter(*goalVolume);
    EXPECT_EQ(ball->Goal, 1);
    EXPECT_EQ(log.count("Goal"), 1u);
    finishThrow();
    shoot(0.5f, true);
    EXPECT_EQ(ball->Goal, 2) << "the next throw scores again";
}

TEST_F(ThrowTest, TheFifthGoalWinsAtOnceWithThrowsLeft) {
    for (int k = 0; k < 4; ++k) {
        shoot(0.5f, true);
        finishThrow();
    }
    EXPECT_FALSE(won());
    shoot(0.5f, true);
    EXPECT_TRUE(won());
    // Five of the seven throws are used. The last two get no goal contact, and running out of
    // throws must neither repeat the win nor turn it into a loss.
    EXPECT_EQ(ball->Throw, 2);
    finishThrow();
    shoot(0.5f, false);
    finishThrow();
    shoot(0.5f, false);
    finishThrow();
    EXPECT_EQ(log.count("Success (GameObject)"), 1u);
    EXPECT_FALSE(lost());
}

TEST_F(ThrowTest, SevenThrowsWithFourGoalsLoseAfterTheLastResult) {
    for (int k = 0; k < 7; ++k) {
        shoot(k < 4 ? 0.5f : 0.9f, k < 4);
        // The seventh throw is left unfinished so that its result can be timed below: four goals
        // are one short, and the loss comes about six seconds after the shot.
        if (k < 6) finishThrow();
    }
    EXPECT_EQ(ball->Throw, 0);
    seconds(5.95);
    EXPECT_FALSE(lost());
    seconds(0.1);
    EXPECT_TRUE(lost());
    EXPECT_FALSE(won());
    EXPECT_FALSE(ball->HitButton->activeSelf());
}

}  // namespace
}  // namespace bb::test
