// School levels played start to end by the headless game with an input script, as a
// child would play them (no key L): the winning run ends on the success panel and
// stores the next level, the losing run ends on the game-over panel.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/keys.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace bb::test {
namespace {

const std::string kScripts = std::string(BB_SOURCE_ASSETS) + "/../tests/world/scripts/";

struct Play {
    std::vector<nlohmann::json> events;
    std::string data;
    bool logged(const std::string& text) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const nlohmann::json& e) { return e["kind"] == "log" && e["text"] == text; });
    }
    bool loaded(const std::string& scene) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const nlohmann::json& e) { return e["kind"] == "scene" && e["name"] == scene; });
    }
};

Play play(const TempDir& dir, const std::string& script, double seconds) {
    Play p;
    p.data = dir.file("data");
    const std::string trace = dir.file("trace.jsonl");
    EXPECT_EQ(runGame("--headless --data-dir " + p.data + " --scene MainScene --seed 1 --seconds " +
                      std::to_string(seconds) + " --script " + kScripts + script + " --trace " + trace),
              0);
    p.events = readTrace(trace);
    return p;
}

TEST(SchoolPlaythrough, TheRaceIsWonByQuickTapsAndStoresTheNextLevel) {
    TempDir dir;
    Play p = play(dir, "race_win.txt", 31);
    ASSERT_FALSE(p.events.empty());
    EXPECT_TRUE(p.logged("questId:=7"));
    EXPECT_TRUE(p.logged("Success")) << "the pupil crossed the line first";
    EXPECT_FALSE(p.logged("Failed"));
    EXPECT_TRUE(p.loaded("CrazyLevelScene")) << "the success panel's Next opened the level map";
    Settings stored(p.data + "/settings.db");
    EXPECT_EQ(stored.getInt(keys::Quest), 8);
}

TEST(SchoolPlaythrough, TheRaceIsLostBySlowTapsAndShowsTheGameOverPanel) {
    TempDir dir;
    Play p = play(dir, "race_lose.txt", 34);
    ASSERT_FALSE(p.events.empty());
    EXPECT_TRUE(p.logged("Failed")) << "a classmate crossed the line first";
    EXPECT_TRUE(p.logged("Gameover"));
    EXPECT_FALSE(p.logged("Success"));
    Settings stored(p.data + "/settings.db");
    EXPECT_EQ(stored.getInt(keys::Quest), 7) << "a lost level stores no progress";
}

}  // namespace
}  // namespace bb::test
