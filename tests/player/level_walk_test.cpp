// The pupil in the shipped level scene: after the books task's dialogue it walks
// from its start to the back table with the keys, stopped by the table, and the
// follow camera keeps it in view.
#include "levelplay/level_fixture.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "player/VehicleCamera.h"

namespace bb::test {
namespace {

class LevelWalkTest : public LevelTest {
protected:
    LevelWalkTest() { engine->addModule(std::make_unique<PhysicsWorld>()); }
    Vec3 pupil() { return at("Pupil")->transform().position(); }
};

TEST_F(LevelWalkTest, AfterTheBooksDialogueThePupilWalksToTheBackTableAndStopsAtIt) {
    startLevel(0);
    seconds(4.1);
    click("Panels/InfoBox/OK");
    seconds(10.1);  // the teacher's dialogue; the controls come back
    ASSERT_TRUE(shown("HUD/PauseButton"));
    const Vec3 start = pupil();
    EXPECT_NEAR(start.y, 0, 0.05f);  // standing on the floor, not falling through it
    ASSERT_TRUE(shown("Level/Zones/Zone0/BackTablePoint"));

    // Steered with the stick as a child steers: toward the table, relative to the view.
    const Vec3 table = at("Level/School/Classroom/BackTable")->transform().position();
    for (int frame = 0; frame < 4 * 60; ++frame) {
        Vec3 want = table - pupil();
        want.y = 0;
        Vec3 fwd = at("MainCamera")->transform().forward();
        fwd.y = 0;
        fwd = glm::normalize(fwd);
        const Vec3 right(fwd.z, 0, -fwd.x);
        want = glm::normalize(want);
        engine->input().injectAxis("Horizontal", glm::dot(want, right));
        engine->input().injectAxis("Vertical", glm::dot(want, fwd));
        step(1);
    }
    engine->input().injectAxis("Horizontal", 0);
    engine->input().injectAxis("Vertical", 0);
    const Vec3 end = pupil();
    EXPECT_NEAR(end.x, 0, 0.3f);
    EXPECT_LT(end.z, -3.6f);   // at the table...
    EXPECT_GT(end.z, -4.15f);  // ...and not through it (its near face is at -4.1)
    EXPECT_NEAR(end.y, 0, 0.05f);
    EXPECT_FALSE(shown("Level/Zones/Zone0/BackTablePoint"));  // its volume answered the pupil

    // The follow camera is behind the pupil and sees it.
    Camera* cam = at("MainCamera")->getComponent<Camera>();
    Vec3 onScreen = cam->worldToScreenPoint(end + Vec3(0, 0.6f, 0));
    Vec2 screen = cam->screenSize();
    EXPECT_GT(onScreen.z, 0);
    EXPECT_GT(onScreen.x, 0.25f * screen.x);
    EXPECT_LT(onScreen.x, 0.75f * screen.x);
    EXPECT_GT(onScreen.y, 0.1f * screen.y);
    EXPECT_LT(onScreen.y, 0.9f * screen.y);
}

}  // namespace
}  // namespace bb::test
