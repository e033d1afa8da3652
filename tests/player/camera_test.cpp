// The follow camera: yaw smoothing the short way round, the fixed pitch, the
// line-of-sight pull-in, the fixed views and the faults it guards against.
#include <cmath>

#include "player/SideScrollCamera.h"
#include "player/TPSCameraC.h"
#include "player/player_fixture.h"

namespace bb::test {
namespace {

// Moves a target, lets frames pass and reads where three kinds of camera end up: one following
// behind a pivot, one tracking sideways within a window and limits, and one turned by mouse axes.
// The follow tests share PlayerTest and call open() before they touch the camera; the others use a
// small scene with one hero and one camera object. Angles are compared modulo a full turn, because
// the same yaw can read as -10 or 350; yawOf turns the first into the second.
float yawOf(GameObject* g) { return std::fmod(g->transform().eulerAngles().y + 360.0f, 360.0f); }

TEST_F(PlayerTest, TheCameraSitsBehindThePivotAtItsPitchAndTurnsTheShortWayRound) {
    open();
    // With no blocking layer a wall can't shorten the distance, which the check below needs at its
    // full value.
    follow->lineOfSightMask = 0;
    follow->Angle = 17;
    run(0.1);
    Vec3 pivot = pupil->transform().position() + Vec3(0, follow->height, 0);
    EXPECT_NEAR(glm::distance(camera->transform().position(), pivot), follow->distance, 1e-3);
    EXPECT_NEAR(camera->transform().eulerAngles().x, 17, 1e-2);
    // From yaw 10 to 350: through 0, never through 180.
    pupil->transform().setEulerAngles({0, 10, 0});
    run(2);
    pupil->transform().setEulerAngles({0, 350, 0});
    float far = 0;
    for (int i = 0; i < 30; ++i) {
        step(1, 0.02);
        float y = yawOf(camera);
        // Degrees away from yaw 0 on either side: 10 and 350 both give 10, while a turn the long
        // way would climb towards 180. Sampling after every step keeps such a swing from passing
        // unseen, and the 10.5 limit leaves half a degree of slack.
        float off = std::fabs(std::remainder(y - 0, 360.0f));
        far = std::max(far, off);
    }
    EXPECT_LE(far, 10.5f);
    run(2);
    EXPECT_NEAR(std::remainder(yawOf(camera) - 350, 360.0f), 0, 0.5f);
    // A nose-up target leaves the pitch alone.
    pupil->transform().setEulerAngles({-30, 350, 0});
    run(0.2);
    EXPECT_NEAR(camera->transform().eulerAngles().x, 17, 1e-2);
}

TEST_F(PlayerTest, AWallBetweenPivotAndCameraPullsTheCameraToTheWall) {
    open();
    // The pupil near the back wall, facing +Z: the camera would be behind the wall.
    pupil->transform().setPosition({0, 0.02f, -4});
    follow->Angle = 0;
    follow->height = 1;
    run(0.1);
    // The wall stops the camera 1.85 behind the pupil at -4. The second half removes the blocking
    // layers and gets the full distance from the same spot.
    EXPECT_NEAR(camera->transform().position().z, -5.85f, 0.02f);
    follow->lineOfSightMask = 0;  // no layers block: full distance
    run(0.1);
    EXPECT_NEAR(camera->transform().position().z, -4 - follow->distance, 0.02f);
}

TEST_F(PlayerTest, ANegativeDistancePutsTheCameraInFrontLookingTheSameWay) {
    open();
    follow->distance = -0.5f;
    follow->Angle = 0;
    run(0.1);
    Vec3 pivot = pupil->transform().position() + Vec3(0, follow->height, 0);
    // Half a unit behind, negated, is half a unit ahead. With the pitch at 0 and the pupil facing
    // +Z, the whole offset lies in z.
    EXPECT_NEAR(camera->transform().position().z, pivot.z + 0.5f, 1e-3);
    EXPECT_GT(camera->transform().forward().z, 0.99f);
}

TEST_F(PlayerTest, KeyCStepsThroughThreeFixedViewsAndBackToFollowing) {
    open();
    setViews(3);
    // Three views give four states, with 0 for following, so the press after 3 wraps to 0 and the
    // next gives 1.
    for (int expected : {1, 2, 3, 0, 1}) {
        pressKey("c");
        EXPECT_EQ(follow->Switch, expected);
    }
    // The loop ended at 1, so two more presses reach view 3.
    pressKey("c");
    pressKey("c");
    ASSERT_EQ(follow->Switch, 3);
    EXPECT_NEAR(glm::distance(camera->transform().position(), engine->activeScene()->findPath("Pupil/View3")->transform().position()),
                0, 1e-4);
    // Called directly, it takes the same step as the key: from the last view back to 0.
    follow->CamSwitch();
    EXPECT_EQ(follow->Switch, 0);
}

TEST_F(PlayerTest, WithoutViewsOrBeyondThemTheCameraFollows) {
    open();
    setViews(0);
    pressKey("c");
    EXPECT_EQ(follow->Switch, 0);
    // Written straight into the field, past the wrap that the key applies. With no views set up,
    // the camera must still take its following position.
    follow->Switch = 3;  // a caught player asks for view 3
    follow->lineOfSightMask = 0;
    run(0.1);
    Vec3 pivot = pupil->transform().position() + Vec3(0, follow->height, 0);
    EXPECT_NEAR(glm::distance(camera->transform().position(), pivot), follow->distance, 1e-3);
}

TEST_F(PlayerTest, AZeroSmoothingTimeSnapsTheYawWithoutDividingByZero) {
    open();
    follow->smooth = 0;
    pupil->transform().setEulerAngles({0, 90, 0});
    run(0.1);
    // A division by the zero smoothing time would show up here as an infinity or NaN in the
    // position.
    EXPECT_TRUE(std::isfinite(camera->transform().position().x));
    EXPECT_NEAR(yawOf(camera), 90, 0.5f);
}

TEST_F(PlayerTest, WithoutATargetTheCameraStaysWhereItIs) {
    open();
    follow->target = {};
    Vec3 before = camera->transform().position();
    run(0.2);
    // Compared exactly, since without a target not even a small drift is allowed.
    EXPECT_EQ(camera->transform().position(), before);
}

}  // namespace
}  // namespace bb::test

namespace bb::test {
namespace {

// Holds a hero and a side-scrolling camera that starts at depth -10, the value the tests expect to
// survive tracking, limits and pans. Limits keep the component's defaults unless a test sets them
// before its first step.
class SideScrollTest : public EngineTest {
protected:
    SideScrollTest() {
        scene = &engine->newScene("Side");
        hero = scene->createObject("Hero");
        GameObject* cam = scene->createObject("Cam");
        cam->transform().setPosition({0, 0, -10});
        side = cam->addComponent<SideScrollCamera>();
        side->player = hero;
    }
    Vec3 cam() { return side->transform().position(); }
    Scene* scene = nullptr;
    GameObject* hero = nullptr;
    SideScrollCamera* side = nullptr;
};

TEST_F(SideScrollTest, SwappedLimitsAreCorrectedWithTwoLinesEachAndWorkAsIfGivenRightWayRound) {
    side->limitLeft = 10;
    side->limitRight = 5;
    side->limitBottom = 3;
    side->limitTop = -3;
    side->limitCameraMovement = true;
    // Capturing starts before the first step because the limits are corrected and reported during
    // it.
    LogCapture log;
    step(1);
    EXPECT_TRUE(log.contains("You have set the limitLeft (10) to a higher number than limitRight (5). This makes no sense "
                             "as it puts the left limit to the right of the right limit."));
    EXPECT_TRUE(log.contains("You have set the limitBottom (3) to a higher number than limitTop (-3). This makes no sense "
                             "as the top has to be higher than the bottom."));
    EXPECT_EQ(log.count("I'm correcting this for you, but please make sure the left limit is to the left of the right "
                        "limit. If you meant to lock the camera, please set left and right limits to the same number."),
              1u);
    EXPECT_FLOAT_EQ(side->limitLeft, 5);
    EXPECT_FLOAT_EQ(side->limitRight, 10);
    // Beyond both limits, so the camera stops at the corrected right limit, 10, and the corrected
    // top, 3.
    hero->transform().setPosition({40, 20, 0});
    step(3);
    EXPECT_FLOAT_EQ(cam().x, 10);
    EXPECT_FLOAT_EQ(cam().y, 3);
    EXPECT_FLOAT_EQ(cam().z, -10);
    // Still one after three more steps: once swapped, the limits are in order and the correction
    // doesn't repeat.
    EXPECT_EQ(log.count("I'm correcting this for you, but please make sure the bottom is under the top next time. If you "
                        "meant to lock the camera, please set top and bottom limits to the same number."),
              1u);
}

TEST_F(SideScrollTest, TheCameraMovesOnlyWhenThePlayerMovesAndCatchesUpOutsideTheWindow) {
    // A frame with the hero at rest, so that the next one sees a move of exactly 1.
    step(1);
    hero->transform().setPosition({1, 0, 0});  // inside the window: the camera copies 1.8 of the step
    step(1);
    EXPECT_NEAR(cam().x, 1.8f, 1e-4);
    side->transform().setPosition({-20, 0, -10});  // the player is far outside the window now
    step(3);
    EXPECT_FLOAT_EQ(cam().x, -20);  // but it stands still, so nothing moves
    hero->transform().setPosition({2, 0, 0});
    step(1);
    // Copying 1.8 of the step would only reach -18.2. The catch-up puts the camera 4 short of the
    // hero instead, at -2.
    EXPECT_NEAR(cam().x, 2 - 4, 1e-4);  // pulled until the player is at the window's edge
}

TEST_F(SideScrollTest, APanSwitchesTrackingOffUntilItArrivesAndAZeroSpeedArrivesAtOnce) {
    step(1);
    // Six units at speed 10 take about 0.6 seconds, so tracking is still off after 0.3 and back on
    // after 0.8.
    side->MoveCamera({6, 0, 99}, 10);
    EXPECT_FALSE(side->activeTracking);
    seconds(0.3);
    EXPECT_FALSE(side->activeTracking);
    seconds(0.5);
    EXPECT_TRUE(side->activeTracking);
    EXPECT_EQ(cam(), Vec3(6, 0, -10));  // its own depth kept
    side->MoveCamera({-3, 1, 0}, 0);
    step(1);
    EXPECT_EQ(cam(), Vec3(-3, 1, -10));
    EXPECT_TRUE(side->activeTracking);
}

TEST_F(SideScrollTest, WithoutAPlayerItSaysSoAndStaysPut) {
    side->player = {};
    LogCapture log;
    step(3);
    EXPECT_TRUE(log.contains("You have to let the CameraControl script know which object is your player."));
    EXPECT_EQ(cam(), Vec3(0, 0, -10));
}

using TpsCameraTest = SideScrollTest;

TEST_F(TpsCameraTest, TheLockedPitchStaysWithinItsBoundsAndTheFreeModeLeavesItAlone) {
    auto* tps = side->gameObject().addComponent<TPSCameraC>();
    tps->target = &hero->transform();
    // Both components sit on the same object; with this one off, it can't move the transform that
    // the other is steering.
    side->setEnabled(false);
    step(1);
    engine->input().injectAxis("Mouse X", 1);
    engine->input().injectAxis("Mouse Y", 1);
    step(1);
    // One frame of full Mouse X turns the target, not just the camera, by 500/60, about 8.33
    // degrees.
    EXPECT_NEAR(std::remainder(hero->transform().eulerAngles().y - 500.0f / 60, 360.0f), 0, 0.01f);
    EXPECT_NEAR(side->transform().localEulerAngles().x, 0, 1e-3);  // free: the pitch is the scene's
    tps->shoot();
    EXPECT_TRUE(tps->lockOn);
    for (int i = 0; i < 30; ++i) {
        step(1);
        if (i > 0) {
            float pitch = std::remainder(side->transform().localEulerAngles().x, 360.0f);
            EXPECT_GE(pitch, tps->minY - 1e-3);
            EXPECT_LE(pitch, tps->maxY + 1e-3);
        }
    }
    // Positive Mouse Y lowers this value, and 30 frames are enough to bring it to the lower bound,
    // where it stops exactly.
    EXPECT_FLOAT_EQ(tps->euler.x, tps->minY);
    tps->melee();
    EXPECT_FALSE(tps->lockOn);
}

}  // namespace
}  // namespace bb::test
