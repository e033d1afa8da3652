// School levels played start to end by the headless game with an input script, as a
// child would play them (no key L): the winning run ends on the success panel and
// stores the next level, the losing run ends on the game-over panel.
#include <string>

#include <gtest/gtest.h>

#include "core/keys.h"
#include "platform/settings.h"
#include "support/game_run.h"
#include "world/level_scripts.h"

namespace bb::test {
namespace {

struct Play {
    HeadlessResult run;
    int storedQuest = -1;
    bool logged(const std::string& text) const { return run.logged(text); }
    bool loaded(const std::string& scene) const { return run.firstTime("scene", "name", scene) >= 0; }
};

Play play(const std::string& script, double seconds) {
    Play p{playLevelScript(script, seconds)};
    p.storedQuest = storedQuest(p.run);
    return p;
}

TEST(SchoolPlaythrough, TheRaceIsWonByQuickTapsAndStoresTheNextLevel) {
    Play p = play("race_win.txt", 31);
    ASSERT_FALSE(p.run.trace.empty());
    EXPECT_TRUE(p.logged("questId:=7"));
    EXPECT_TRUE(p.logged("Success")) << "the pupil crossed the line first";
    EXPECT_FALSE(p.logged("Failed"));
    EXPECT_TRUE(p.loaded("CrazyLevelScene")) << "the success panel's Next opened the level map";
    EXPECT_EQ(p.storedQuest, 8);
}

TEST(SchoolPlaythrough, TheRaceIsLostBySlowTapsAndShowsTheGameOverPanel) {
    Play p = play("race_lose.txt", 34);
    ASSERT_FALSE(p.run.trace.empty());
    EXPECT_TRUE(p.logged("Failed")) << "a classmate crossed the line first";
    EXPECT_TRUE(p.logged("Gameover"));
    EXPECT_FALSE(p.logged("Success"));
    EXPECT_EQ(p.storedQuest, 7) << "a lost level stores no progress";
}

}  // namespace
}  // namespace bb::test
