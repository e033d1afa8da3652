// The school levels' input scripts (tests/world/scripts), played by the headless game.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "core/keys.h"
#include "platform/settings.h"
#include "support/game_run.h"

namespace bb::test {

inline const std::string kLevelScripts = std::string(BB_SOURCE_ASSETS) + "/../tests/world/scripts/";

// Plays `script` for `seconds` of game time; a run that did not end cleanly fails the test.
inline HeadlessResult playLevelScript(const std::string& script, double seconds) {
    HeadlessRun run;
    run.scriptFile = kLevelScripts + script;
    run.seconds = seconds;
    HeadlessResult r = runHeadless(run);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r;
}

// The level the run left stored for the next start.
inline int storedQuest(const HeadlessResult& r) { return Settings(r.dataDir + "/settings.db").getInt(keys::Quest); }

}  // namespace bb::test
