// The classroom levels (quests 0 to 3) played start to end by the headless game with
// an input script, as a child would play them (no key L): clicks on the HUD and panel
// buttons, taps on the jars and the board where they are on screen, keys held to walk
// the pupil. A winning run ends on the success (or rate) panel and its Next stores the
// next level; a losing run ends on the game-over panel, whose Home stores no progress.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/keys.h"
#include "platform/settings.h"
#include "support/game_run.h"
#include "world/level_scripts.h"

namespace bb::test {
namespace {

struct Playthrough {
    const char* name;      // the test's name
    const char* script;    // in tests/world/scripts
    double seconds;        // of game time the run lasts
    int quest;
    bool won;
    std::vector<std::string> logged;  // what the level wrote on its way, in this order
    std::vector<std::string> heard;   // clips it played on its way, in this order (among others)
    const char* why;                  // what the script does, for a failure's message
};

std::ostream& operator<<(std::ostream& os, const Playthrough& p) { return os << p.script; }

const Playthrough kPlaythroughs[] = {
    {"Quest0IsWonByCarryingThreeBooksToTheFrontTable", "q0_books_win.txt", 29, 0, true,
     {"success3", "Success"},
     {"level1_0", "level1_1", "level1_2", "pop", "pop", "pop", "success"},
     "three books from the back table walked to the front table"},
    {"Quest0IsLostByCarryingTwoBooks", "q0_books_lose.txt", 27, 0, false,
     {"Gameover"},
     {"level1_1", "pop", "pop", "failure"},
     "two books walked to the front table"},
    {"Quest1IsWonByTappingTheJarsThatTheTeacherNames", "q1_lab_win.txt", 59, 1, true,
     {"Hcl", "Iodine", "Zinc", "succcess", "Success", "ok"},
     {"level2_0", "level2_4", "applause", "level2_5", "level2_7", "level2_8", "applause", "success"},
     "the bench tapped, then the jars numbered 10, 35 and 26 and the beaker numbered 101"},
    {"Quest1IsLostByTappingTheWrongJar", "q1_lab_lose.txt", 40, 1, false,
     {"Nitric", "Gameover"},
     {"level2_4", "failure"},
     "the bench tapped, then the jar numbered 12 for 2x5"},
    {"Quest2IsWonByFiveRightAnswersAtTheWhiteBoard", "q2_quiz_win.txt", 47, 2, true,
     {"14", "12", "9", "6", "8", "Clapping2", "succcess", "Success"},
     {"level3_1", "quiz_18", "success", "quiz_16", "success", "quiz_24", "success", "quiz_26", "success",
      "quiz_22", "success", "applause", "success"},
     "the board tapped, then the right option of each of the five questions that seed 1 draws "
     "(a quiz_N heard in another order means the draw changed: read the questions again)"},
    {"Quest2IsLostByOnlyFourRightAnswersOfEight", "q2_quiz_lose.txt", 63, 2, false,
     {"14", "9", "9", "8", "8", "4", "7", "12", "Gameover"},
     {"quiz_18", "success", "quiz_16", "failure", "quiz_24", "success", "quiz_26", "failure", "quiz_22", "success",
      "quiz_27", "failure", "quiz_23", "success", "quiz_25", "failure", "level_fail", "failure"},
     "the board tapped, then right and wrong options in turn for the eight questions that seed 1 draws "
     "(a quiz_N heard in another order means the draw changed: read the questions again)"},
    {"Quest3IsWonByWalkingIntoRoom109", "q3_rooms_win.txt", 43, 3, true,
     {"success1", "success2", "success3", "Success"},
     {"level4_1", "success"},
     "walked out of the classroom and into room 109"},
    {"Quest3IsLostByWalkingIntoRoom107", "q3_rooms_lose.txt", 42, 3, false,
     {"Gameover"},
     {"level4_1", "failure"},
     "walked out of the classroom and into room 107"},
};

// Each of `wanted` is found in `seen` after the one before it.
void expectInOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted, const char* what) {
    auto at = seen.begin();
    for (const std::string& want : wanted) {
        at = std::find(at, seen.end(), want);
        if (at == seen.end()) {
            ADD_FAILURE() << "\"" << want << "\" was not " << what << " (in its turn)";
            return;
        }
        ++at;
    }
}

class ClassroomPlaythrough : public ::testing::TestWithParam<Playthrough> {};

TEST_P(ClassroomPlaythrough, EndsAsTheScriptPlaysIt) {
    const Playthrough& p = GetParam();
    HeadlessRun run;
    run.scriptFile = kLevelScripts + p.script;
    run.seconds = p.seconds;
    HeadlessResult r = runHeadless(run);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    SCOPED_TRACE(p.why);

    std::vector<std::string> lines = r.logLines();
    for (const std::string& line : lines) {
        // Every click and tap of the script found its button or object on screen.
        EXPECT_EQ(line.find("is not on screen"), std::string::npos) << line;
        EXPECT_EQ(line.find("no object"), std::string::npos) << line;
    }
    for (const nlohmann::json& a : r.events("action"))
        EXPECT_FALSE(a["action"] == "key" && a["args"][0] == "l")
            << "the key L completes a level: no script may press it";

    EXPECT_TRUE(r.logged("questId:=" + std::to_string(p.quest)));
    expectInOrder(lines, p.logged, "written");
    std::vector<std::string> clips;
    for (const nlohmann::json& e : r.events("sound")) clips.push_back(e["clip"]);
    expectInOrder(clips, p.heard, "heard");

    Settings stored(r.dataDir + "/settings.db");
    if (p.won) {
        EXPECT_FALSE(r.logged("Gameover"));
        EXPECT_GE(r.firstTime("scene", "name", "CrazyLevelScene"), 0) << "Next on the panel opens the level map";
        EXPECT_EQ(stored.getInt(keys::Quest), p.quest + 1);
        EXPECT_GE(stored.getInt(keys::SavedQuest), p.quest + 1);
    } else {
        EXPECT_FALSE(r.logged("Success"));
        EXPECT_GE(r.firstTime("scene", "name", "MainMenu"), 0) << "Home on the game-over panel opens the menu";
        EXPECT_EQ(stored.getInt(keys::Quest), p.quest) << "a lost level stores no progress";
        EXPECT_LE(stored.getInt(keys::SavedQuest), p.quest);
    }
}

INSTANTIATE_TEST_SUITE_P(, ClassroomPlaythrough, ::testing::ValuesIn(kPlaythroughs),
                         [](const ::testing::TestParamInfo<Playthrough>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace bb::test
