// The chairs, the children's count and the ball throw played start to end by the
// headless game with an input script, as a child would play them (keys to walk, taps
// on the buttons, no key L): a winning run ends on the success panel and stores the
// next level; a losing run ends on the game-over panel and stores nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/keys.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"
#include "world/level_scripts.h"

namespace bb::test {
namespace {

struct Play {
    HeadlessResult run;
    int storedQuest = -1;

    // The times of every event of a kind whose field has this text.
    std::vector<double> times(const std::string& kind, const std::string& field, const std::string& value) const {
        std::vector<double> t;
        for (const nlohmann::json& e : run.trace)
            if (e["kind"] == kind && e.value(field, std::string()) == value) t.push_back(e["t"].get<double>());
        return t;
    }
    int count(const std::string& kind, const std::string& field, const std::string& value) const {
        return static_cast<int>(times(kind, field, value).size());
    }
    int logged(const std::string& text) const { return count("log", "text", text); }
    int clicked(const std::string& button) const { return count("ui_click", "object", button); }
    double firstLog(const std::string& text) const { return run.firstTime("log", "text", text); }
    // The first time the world nearly stopped (a success or game-over panel), or -1.
    double panelShown() const {
        for (const nlohmann::json& e : run.trace)
            if (e["kind"] == "timescale" && e["value"] < 0.01) return e["t"].get<double>();
        return -1;
    }
};

Play play(const std::string& script, double seconds) {
    Play p{playLevelScript(script, seconds)};
    p.storedQuest = storedQuest(p.run);
    return p;
}

// What every won level shows: the success panel, its Next storing the next level and
// opening the level map.
void expectWon(const Play& p, int quest) {
    EXPECT_EQ(p.logged("questId:=" + std::to_string(quest)), 1);
    const double success = p.firstLog("Success");
    ASSERT_GE(success, 0) << "the level reported its Success target";
    EXPECT_EQ(p.logged("Gameover"), 0);
    const double panel = p.panelShown();
    EXPECT_GT(panel, success) << "the success panel came after the level was won";
    EXPECT_EQ(p.logged("Proceed to level : " + std::to_string(quest + 1)), 1);
    const double map = p.run.firstTime("scene", "name", "CrazyLevelScene");
    EXPECT_GT(map, panel) << "the panel's Next opened the level map";
    EXPECT_EQ(p.storedQuest, quest + 1);
}

// What every lost level shows: the game-over panel, and no progress.
void expectLost(const Play& p, int quest) {
    EXPECT_EQ(p.logged("questId:=" + std::to_string(quest)), 1);
    const double over = p.firstLog("Gameover");
    ASSERT_GE(over, 0);
    EXPECT_EQ(p.logged("Gameover"), 1) << "the level ends once";
    EXPECT_EQ(p.logged("Success"), 0);
    EXPECT_GT(p.panelShown(), over) << "the game-over panel came after the loss";
    EXPECT_LT(p.run.firstTime("scene", "name", "CrazyLevelScene"), 0);
    EXPECT_EQ(p.storedQuest, quest) << "a lost level stores no progress";
}

TEST(OutdoorPlaythrough, ThreeChairsCarriedInAndCheckedWinQuest4) {
    Play p = play("q4_chairs_win.txt", 48);
    ASSERT_FALSE(p.run.trace.empty());
    // The check button is shown only after a delivery; its press decides at once.
    EXPECT_EQ(p.clicked("HUD/CheckResult"), 1);
    const double check = p.run.firstTime("ui_click", "object", "HUD/CheckResult");
    EXPECT_NEAR(p.firstLog("success3") - check, 0, 0.05);
    expectWon(p, 4);
}

TEST(OutdoorPlaythrough, CheckingAfterTwoChairsLosesQuest4) {
    Play p = play("q4_chairs_lose.txt", 36);
    ASSERT_FALSE(p.run.trace.empty());
    EXPECT_EQ(p.clicked("HUD/CheckResult"), 1) << "two deliveries showed the check button";
    const double check = p.run.firstTime("ui_click", "object", "HUD/CheckResult");
    EXPECT_NEAR(p.firstLog("Gameover") - check, 0, 0.05) << "lost by the check, not on the way";
    expectLost(p, 4);
}

TEST(OutdoorPlaythrough, WalkingOutToTheChildrenAndAnsweringFiveWinsQuest5) {
    Play p = play("q5_count_win.txt", 25);
    ASSERT_FALSE(p.run.trace.empty());
    // The question opens only at the end of the counting walk.
    EXPECT_EQ(p.clicked("HUD/CountQuestion/Answer5"), 1);
    EXPECT_NEAR(p.firstLog("success3") - p.run.firstTime("ui_click", "object", "HUD/CountQuestion/Answer5"), 0,
                0.05);
    expectWon(p, 5);
}

TEST(OutdoorPlaythrough, AnsweringThreeChildrenLosesQuest5) {
    Play p = play("q5_count_lose.txt", 23);
    ASSERT_FALSE(p.run.trace.empty());
    EXPECT_EQ(p.clicked("HUD/CountQuestion/Answer3"), 1);
    EXPECT_NEAR(p.firstLog("Gameover") - p.run.firstTime("ui_click", "object", "HUD/CountQuestion/Answer3"), 0,
                0.05);
    expectLost(p, 5);
}

TEST(OutdoorPlaythrough, FiveShotsStoppedInTheGreenZoneScoreFiveGoalsAndWinQuest6) {
    Play p = play("q6_throw_win.txt", 48);
    ASSERT_FALSE(p.run.trace.empty());
    EXPECT_EQ(p.clicked("ThrowBar/HitButton"), 5);
    EXPECT_EQ(p.logged("right"), 5);
    EXPECT_EQ(p.logged("wrong"), 0);
    const std::vector<double> goals = p.times("log", "text", "Goal");
    ASSERT_EQ(goals.size(), 5u);
    EXPECT_NEAR(p.firstLog("Success"), goals.back(), 0.05) << "the fifth goal won";
    expectWon(p, 6);
}

TEST(OutdoorPlaythrough, SevenShotsOutsideTheGreenZoneMissAndLoseQuest6) {
    Play p = play("q6_throw_lose.txt", 72);
    ASSERT_FALSE(p.run.trace.empty());
    EXPECT_EQ(p.clicked("ThrowBar/HitButton"), 7) << "every throw was taken";
    EXPECT_EQ(p.logged("wrong"), 7);
    EXPECT_EQ(p.logged("right"), 0);
    EXPECT_EQ(p.logged("Goal"), 0);
    // Lost when the throws ran out: after the last throw's ball was put away.
    const std::vector<double> shots = p.times("ui_click", "object", "ThrowBar/HitButton");
    ASSERT_EQ(shots.size(), 7u);
    EXPECT_GT(p.firstLog("Gameover"), shots.back() + 5);
    expectLost(p, 6);
}

}  // namespace
}  // namespace bb::test
