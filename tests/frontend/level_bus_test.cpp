// The level scene's arrival (LevelCutScenes.Level0): its bus drives in until the
// scene's stop step and then stands.
#include <gtest/gtest.h>

#include "cutscenes/LevelCutScenes.h"
#include "levelplay/level_fixture.h"
#include "player/ObjectMove.h"

namespace bb::test {
namespace {

// Plays the level scene's arrival and compares the bus's position at three moments: just after the
// start, near the end of the drive, and well after it.
class LevelBusTest : public LevelTest {};

TEST_F(LevelBusTest, TheArrivalSceneStopsItsBusAtTheStopStep) {
    startLevel(0);
    auto* scenes = controller()->getComponent<LevelCutScenes>();
    ASSERT_NE(scenes, nullptr);
    GameObject* bus = scenes->Level0BusModel.get();
    ASSERT_NE(bus, nullptr) << "the level scene names its bus";
    EXPECT_FALSE(bus->activeSelf()) << "hidden until the arrival plays";
    scenes->Level0();
    step(1);
    ASSERT_TRUE(bus->activeSelf());
    const Vec3 start = bus->transform().position();
    seconds(4.8);
    EXPECT_GT(glm::length(bus->transform().position() - start), 15.0f);
    // 4.8 s and 0.3 s make 5.1 s, so the checks stand on both sides of the stop. The exact
    // comparison below then allows no drift at all.
    seconds(0.3);
    EXPECT_FALSE(bus->getComponent<ObjectMove>()->MoveForward);
    const Vec3 stopped = bus->transform().position();
    seconds(4.5);
    EXPECT_EQ(bus->transform().position(), stopped);
}

}  // namespace
}  // namespace bb::test
