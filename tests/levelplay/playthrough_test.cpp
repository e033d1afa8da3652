// Whole levels played by the headless game with an input script, as a player would.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "core/keys.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace bb::test {
namespace {

const std::string kScripts = std::string(BB_SOURCE_ASSETS) + "/../tests/levelplay/scripts/";

// The time of the first event of a kind matching a predicate, or -1.
template <class P>
double firstTime(const std::vector<nlohmann::json>& trace, P pred) {
    auto it = std::find_if(trace.begin(), trace.end(), pred);
    return it == trace.end() ? -1 : (*it)["t"].template get<double>();
}

TEST(PlaythroughTest, QuizLevelWonWithKeyLStoresTheNextLevelAndOpensTheMap) {
    TempDir dir;
    const std::string data = dir.file("data"), trace = dir.file("trace.jsonl");
    ASSERT_EQ(runGame("--headless --data-dir " + data + " --scene MainScene --seconds 11 --seed 1 --script " +
                      kScripts + "quiz_with_key_l.txt --trace " + trace),
              0);
    auto events = readTrace(trace);
    ASSERT_FALSE(events.empty());

    EXPECT_GE(firstTime(events, [](auto& e) { return e["kind"] == "log" && e["text"] == "questId:=2"; }), 0);
    const double ok = firstTime(events, [](auto& e) { return e["kind"] == "ui_click" && e["object"] == "Panels/InfoBox/OK"; });
    EXPECT_GT(ok, 4.0) << "the task box's OK was pressed once the opening shot showed the box";
    const double won = firstTime(events, [](auto& e) { return e["kind"] == "action" && e["action"] == "key"; });
    const double sound = firstTime(events, [](auto& e) { return e["kind"] == "sound" && e["clip"] == "success"; });
    const double slowed = firstTime(events, [](auto& e) { return e["kind"] == "timescale" && e["value"] < 0.01; });
    EXPECT_NEAR(sound - won, 2.0, 0.05);
    EXPECT_NEAR(slowed - won, 4.0, 0.05);
    EXPECT_GE(firstTime(events, [](auto& e) { return e["kind"] == "ui_click" && e["object"] == "Panels/RateBox/Next"; }),
              slowed);
    EXPECT_GE(firstTime(events, [](auto& e) { return e["kind"] == "log" && e["text"] == "Proceed to level : 3"; }), 0);
    const double map = firstTime(events, [](auto& e) { return e["kind"] == "scene" && e["name"] == "CrazyLevelScene"; });
    EXPECT_GT(map, slowed);

    Settings stored(data + "/settings.db");
    EXPECT_EQ(stored.getInt(keys::Quest), 3);
    EXPECT_GE(stored.getInt(keys::SavedQuest), 3);
}

}  // namespace
}  // namespace bb::test
