// The follow camera: yaw smoothing the short way round, the fixed pitch, the
// line-of-sight pull-in, the fixed views and the faults it guards against.
#include <cmath>

#include "player/player_fixture.h"

namespace bb::test {
namespace {

float yawOf(GameObject* g) { return std::fmod(g->transform().eulerAngles().y + 360.0f, 360.0f); }

TEST_F(PlayerTest, TheCameraSitsBehindThePivotAtItsPitchAndTurnsTheShortWayRound) {
    open();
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
    EXPECT_NEAR(camera->transform().position().z, pivot.z + 0.5f, 1e-3);
    EXPECT_GT(camera->transform().forward().z, 0.99f);
}

TEST_F(PlayerTest, KeyCStepsThroughThreeFixedViewsAndBackToFollowing) {
    open();
    setViews(3);
    for (int expected : {1, 2, 3, 0, 1}) {
        pressKey("c");
        EXPECT_EQ(follow->Switch, expected);
    }
    pressKey("c");
    pressKey("c");
    ASSERT_EQ(follow->Switch, 3);
    EXPECT_NEAR(glm::distance(camera->transform().position(), engine->activeScene()->findPath("Pupil/View3")->transform().position()),
                0, 1e-4);
    follow->CamSwitch();
    EXPECT_EQ(follow->Switch, 0);
}

TEST_F(PlayerTest, WithoutViewsOrBeyondThemTheCameraFollows) {
    open();
    setViews(0);
    pressKey("c");
    EXPECT_EQ(follow->Switch, 0);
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
    EXPECT_TRUE(std::isfinite(camera->transform().position().x));
    EXPECT_NEAR(yawOf(camera), 90, 0.5f);
}

TEST_F(PlayerTest, WithoutATargetTheCameraStaysWhereItIs) {
    open();
    follow->target = {};
    Vec3 before = camera->transform().position();
    run(0.2);
    EXPECT_EQ(camera->transform().position(), before);
}

}  // namespace
}  // namespace bb::test
