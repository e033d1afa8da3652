// The pupil's controller on the kit: walking relative to the camera, the jump and
// its one-second lock, the freeze, and the dodge roll's stamina rule.
#include "player/player_fixture.h"

namespace bb::test {
namespace {

TEST_F(PlayerTest, TheStickWalksThePupilAwayFromTheCameraUntilAWallStopsIt) {
    open();
    engine->input().injectKey("w", true);
    run(1);
    EXPECT_GT(pupil->transform().position().z, 3.0f);  // the camera looks along +Z
    run(3);
    engine->input().injectKey("w", false);
    // The front wall's face is at 5.85; the capsule's radius keeps it off.
    EXPECT_LT(pupil->transform().position().z, 5.85f - 0.29f);
    EXPECT_NEAR(pupil->transform().position().y, 0, 0.05f);
}

TEST_F(PlayerTest, HoldingJumpJumpsOncePerSecondAndClosesTheAttackGateMeanwhile) {
    open();
    LogCapture log;
    engine->input().injectButton("Jump", true);
    step(1, 0.02);
    EXPECT_TRUE(pic->alwJump);
    EXPECT_FALSE(controls->Fireball);
    EXPECT_TRUE(mover->inputJump);
    run(0.9);
    EXPECT_EQ(log.count("ok"), 1u);
    EXPECT_FALSE(controls->Fireball);
    EXPECT_TRUE(mover->inputJump);  // every frame, while held
    run(0.2);
    EXPECT_EQ(log.count("ok"), 2u);  // the lock ran out while the button was held
    engine->input().injectButton("Jump", false);
    run(1.1);
    EXPECT_TRUE(controls->Fireball);
    EXPECT_FALSE(pic->alwJump);
    EXPECT_FALSE(mover->inputJump);
}

TEST_F(PlayerTest, AtTimeScaleZeroTheJumpIsIgnoredAndTheJumpInputKeepsItsValue) {
    open();
    engine->time().setTimeScale(0);
    LogCapture log;
    engine->input().injectButton("Jump", true);
    step(5, 0.02);
    EXPECT_EQ(log.count("ok"), 0u);
    EXPECT_FALSE(mover->inputJump);
    EXPECT_TRUE(controls->Fireball);
    engine->time().setTimeScale(1);
    step(1, 0.02);
    EXPECT_TRUE(mover->inputJump);
    engine->input().injectButton("Jump", false);
    engine->time().setTimeScale(0);
    step(2, 0.02);
    EXPECT_TRUE(mover->inputJump);  // the last value stands while time stands
}

TEST_F(PlayerTest, AFrozenPupilStandsStillAndItsJumpInputIsLeftAlone) {
    open();
    mover->inputJump = true;
    status->freeze = true;
    engine->input().injectKey("w", true);
    Vec3 before = pupil->transform().position();
    run(0.5);
    EXPECT_EQ(mover->moveDirection, Vec3(0));
    EXPECT_TRUE(mover->inputJump);
    Vec3 moved = pupil->transform().position() - before;
    EXPECT_NEAR(glm::length(Vec2(moved.x, moved.z)), 0, 0.02f);
}

TEST_F(PlayerTest, ADodgeRollNeedsTwentyFiveStaminaAndTakesControlForHalfASecond) {
    open();
    EXPECT_FLOAT_EQ(pic->stamina, 1);  // the ceiling, set at start
    pic->startSequence(pic->DodgeRoll("humanoid/fall"));
    EXPECT_FALSE(pic->dodging);
    pic->maxStamina = pic->stamina = 30;
    pic->startSequence(pic->DodgeRoll("humanoid/fall"));
    EXPECT_TRUE(pic->dodging);
    EXPECT_TRUE(status->dodge);
    EXPECT_FALSE(mover->canControl);
    EXPECT_FLOAT_EQ(pic->stamina, 5);
    pic->startSequence(pic->DodgeRoll("humanoid/fall"));  // refused while rolling
    EXPECT_FLOAT_EQ(pic->stamina, 5);
    run(0.52);
    EXPECT_FALSE(pic->dodging);
    EXPECT_FALSE(status->dodge);
    EXPECT_TRUE(mover->canControl);
    EXPECT_TRUE(pic->recover);
}

TEST_F(PlayerTest, TheDashDrainsOneStaminaEveryStepUntilItStopsAndRecoveryCapsAtTheCeiling) {
    open();
    pic->maxStamina = 100;
    pic->stamina = 3;
    pic->sprint = true;
    pic->startSequence(pic->Dasher());
    run(0.5);
    EXPECT_FLOAT_EQ(pic->stamina, 0);
    pic->sprint = false;
    run(0.1);
    EXPECT_EQ(pic->runningSequences(), 0u);
    pic->StaminaRecovery();
    EXPECT_FLOAT_EQ(pic->stamina, 1);
    EXPECT_FLOAT_EQ(pic->recoverStamina, 1.38f);
    pic->stamina = 99.5f;
    pic->recover = true;
    pic->StaminaRecovery();
    EXPECT_FLOAT_EQ(pic->stamina, 100);
    EXPECT_FALSE(pic->recover);
    EXPECT_FLOAT_EQ(pic->recoverStamina, 0);
}

}  // namespace
}  // namespace bb::test
