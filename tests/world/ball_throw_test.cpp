// The sports ground's ball, goal and forces as the level scene sets them: every stop
// of the marker in the green zone (its ends included) scores, every other stop misses.
#include <gtest/gtest.h>

#include "activities/ThrowBall.h"
#include "levelplay/QuestManager.h"
#include "core/keys.h"
#include "platform/assets.h"
#include "platform/settings.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

class LevelBallThrow : public EngineTest {
protected:
    LevelBallThrow() {
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        engine->setSceneFolder(std::string(BB_SOURCE_ASSETS) + "/scenes");
        engine->settings().setInt(keys::Quest, 6);
        engine->addModule(std::make_unique<PhysicsWorld>());
    }
};

TEST_F(LevelBallThrow, EveryGreenStopScoresAndEveryOtherStopMisses) {
    ASSERT_TRUE(engine->loadSceneNow("MainScene"));
    // The opening scene, then the task box's OK and the coach's lines.
    seconds(4.5);
    auto* qm = engine->activeScene()->findPath("Controller")->getComponent<QuestManager>();
    ASSERT_NE(qm, nullptr);
    qm->Startok();
    seconds(8);
    GameObject* ballObject = engine->activeScene()->findPath("Level/Zones/Zone6/Ball");
    ASSERT_NE(ballObject, nullptr);
    auto* ball = ballObject->getComponent<ThrowBall>();
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(ball->Scroll);
    struct Case {
        float stop;
        bool scores;
    };
    const Case cases[] = {{0.0f, false}, {0.2f, false}, {0.39f, false}, {0.4f, true},  {0.5f, true},
                          {0.6f, true},  {0.61f, false}, {0.8f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        ball->Setting(7, 0);  // no run of goals ends the level between the cases
        ball->Scroll->value = c.stop;
        ball->BallHit();
        seconds(3.5);
        EXPECT_EQ(ball->Goal, c.scores ? 1 : 0);
        seconds(4.0);  // the ball is back on its spot
    }
}

}  // namespace
}  // namespace bb::test
