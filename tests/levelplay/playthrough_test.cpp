// Whole levels played by the headless game with an input script, as a player would.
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

const std::string kScripts = std::string(BB_SOURCE_ASSETS) + "/../tests/levelplay/scripts/";

// The time of the first event matching a predicate, or -1.
template <class P>
double firstTime(const std::vector<nlohmann::json>& trace, P pred) {
    auto it = std::find_if(trace.begin(), trace.end(), pred);
    return it == trace.end() ? -1 : (*it)["t"].template get<double>();
}

// The time of the first event of a kind whose field has this value, or -1.
double firstTime(const std::vector<nlohmann::json>& trace, const char* kind, const char* field, const char* value) {
    return firstTime(trace, [&](auto& e) { return e["kind"] == kind && e[field] == value; });
}

TEST(PlaythroughTest, QuizLevelWonWithKeyLStoresTheNextLevelAndOpensTheMap) {
    HeadlessRun run;
    run.scriptFile = kScripts + "quiz_with_key_l.txt";
    run.seconds = 11;
    const HeadlessResult r = runHeadless(run);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto& events = r.trace;
    ASSERT_FALSE(events.empty());

    EXPECT_GE(firstTime(events, "log", "text", "questId:=2"), 0);
    const double ok = firstTime(events, "ui_click", "object", "Panels/InfoBox/OK");
    EXPECT_GT(ok, 4.0) << "the task box's OK was pressed once the opening shot showed the box";
    const double won = firstTime(events, "action", "action", "key");
    const double sound = firstTime(events, "sound", "clip", "success");
    const double slowed = firstTime(events, [](auto& e) { return e["kind"] == "timescale" && e["value"] < 0.01; });
    EXPECT_NEAR(sound - won, 2.0, 0.05);
    EXPECT_NEAR(slowed - won, 4.0, 0.05);
    EXPECT_GE(firstTime(events, "ui_click", "object", "Panels/RateBox/Next"), slowed);
    EXPECT_GE(firstTime(events, "log", "text", "Proceed to level : 3"), 0);
    const double map = firstTime(events, "scene", "name", "CrazyLevelScene");
    EXPECT_GT(map, slowed);

    Settings stored(r.dataDir + "/settings.db");
    EXPECT_EQ(stored.getInt(keys::Quest), 3);
    EXPECT_GE(stored.getInt(keys::SavedQuest), 3);
}

}  // namespace
}  // namespace bb::test
