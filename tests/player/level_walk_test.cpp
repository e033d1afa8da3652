// The pupil in the shipped level scene: after the books task's dialogue it walks
// with the stick from its start to the back table, stopped by the table, the follow
// camera keeping it in view; three books carried to the front table win the level.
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
    // Steered with the stick as a child steers: toward a point, relative to the view.
    void walkTowards(Vec3 goal, double s) {
        for (int frame = 0; frame < s * 60; ++frame) {
            Vec3 want = goal - pupil();
            want.y = 0;
            if (glm::length(want) < 0.2f) break;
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
        step(1);
    }
};

TEST_F(LevelWalkTest, AfterTheDialogueThePupilWalksToTheBackTableAndWinsWithThreeBooksAtTheFront) {
    startLevel(0);
    seconds(4.1);
    click("Panels/InfoBox/OK");
    seconds(10.1);  // the teacher's dialogue; the controls come back
    ASSERT_TRUE(shown("HUD/PauseButton"));
    const Vec3 start = pupil();
    EXPECT_NEAR(start.y, 0, 0.05f);  // standing on the floor, not falling through it
    ASSERT_TRUE(shown("Level/Zones/Zone0/BackTablePoint"));

    walkTowards(at("Level/School/Classroom/BackTable")->transform().position(), 4);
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

    // At the table the pick-up button offers a book; three books to the front table win.
    ASSERT_TRUE(shown("HUD/CollectBooks"));
    EXPECT_TRUE(shown("HUD/BookCounter"));
    for (int i = 0; i < 3; ++i) click("HUD/CollectBooks");
    EXPECT_EQ(textOf("HUD/BookCounter/Count"), "3");
    EXPECT_TRUE(shown("Pupil/BookInHand"));
    ASSERT_TRUE(shown("Level/Zones/Zone0/FrontTableDrop"));
    // Down the aisle between the desks to the front table.
    walkTowards({1.5f, 0, -3.4f}, 2);
    walkTowards({1.5f, 0, 2.4f}, 4);
    walkTowards(at("Level/Zones/Zone0/FrontTableDrop")->transform().position(), 2);
    step(2);
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Won);
    EXPECT_FALSE(shown("Pupil/BookInHand"));
}

}  // namespace
}  // namespace bb::test
