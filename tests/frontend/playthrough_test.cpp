// Whole runs of the game binary through the real input path (headless).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/keys.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace bb::test {
namespace {

// Runs the game binary without a window, feeds it a script of input, and judges the run afterwards
// by its trace and its stored settings. Constructing a GameRun does the whole run: it picks the
// script, starts the game, and reads the trace once the game has returned. The tests then question
// finished data, and they check the exit code first, since the events of a failed run prove
// little. The fixed seed keeps the random draws the same from run to run.
const std::string kScripts = std::string(BB_SOURCE_ASSETS) + "/../tests/frontend/scripts/";

// One finished run and what it left behind. The settings, the trace and a changed script lie in
// the object's own TempDir, so two runs in one test do not share progress. A case that needs
// points or quests has to set them through its script.
struct GameRun {
    TempDir dir;
    std::vector<nlohmann::json> events;
    int code = -1;
    // firstLines: script lines run before the file's own (a setting for a variant of it).
    GameRun(const std::string& args, const std::string& script, double seconds, const std::string& firstLines = "") {
        std::string path = kScripts + script;
        // The script file on disk stays as it is. With extra lines a copy is written to the run's
        // directory, the extra lines first, so that a setting such as "0 set-int Adverts 0" comes
        // before the file's own steps.
        if (!firstLines.empty()) {
            std::ifstream in(path);
            std::ostringstream text;
            text << firstLines << in.rdbuf();
            dir.write("script.txt", text.str());
            path = dir.file("script.txt");
        }
        // The command is pasted together as one string, so a value with a space needs its own
        // quotes, as the callers do for "Class Selection".
        code = runGame("--headless --data-dir " + dir.file("data") + " --seed 1 --seconds " + std::to_string(seconds) +
                       " --script " + path + " --trace " + dir.file("trace.jsonl") + " " + args);
        events = readTrace(dir.file("trace.jsonl"));
    }
    // Gives the time of the first matching event in trace order, or -1 if there is none. Callers
    // therefore read a result of 0 or more as "it happened" and one below 0 as "it did not". An
    // event without the field counts as having an empty text there; a field that is present must
    // hold text, because the JSON library throws on another type.
    double first(const char* kind, const char* field, const std::string& value) const {
        for (auto& e : events)
            if (e["kind"] == kind && e.value(field, std::string()) == value) return e["t"].get<double>();
        return -1;
    }
    // Lists the scenes in the order they were entered, repeats included, so a comparison with a
    // full list also catches an extra visit or a missing one.
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e["kind"] == "scene") out.push_back(e["name"]);
        return out;
    }
    Settings stored() const { return Settings(dir.file("data") + "/settings.db"); }
};

TEST(FrontendPlaythroughTest, FirstRunGoesFromTheLogoToQuestZeroAndASecondMenuVisitSkipsTheFilm) {
    GameRun run("", "first_run.txt", 26);
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Logo", "MainMenu", "CrazyLevelScene", "Loading", "MainScene",
                                                      "MainMenu"}));
    EXPECT_NEAR(run.first("scene", "name", "MainMenu"), 5.0, 0.05);
    EXPECT_GE(run.first("log", "text", "first"), 0);
    EXPECT_GE(run.first("ui_click", "object", "LoadingCanvas/Privacy/Accept"), 0);
    EXPECT_GE(run.first("log", "text", "Level locked"), 0) << "level 1 is not open on a first run";
    EXPECT_GE(run.first("log", "text", "questId:=0"), 0);
    // If the "second" line were missing, its time would be -1 and the check would fail, so this
    // covers both its presence and its order.
    EXPECT_GT(run.first("log", "text", "second"), run.first("scene", "name", "MainScene"));
    Settings s = run.stored();
    EXPECT_EQ(s.getInt(keys::PrivacyPolicy), 1);
    EXPECT_EQ(s.getInt(keys::Quest), 0);
    EXPECT_EQ(s.getInt(keys::Tutorial), 1);
}

TEST(FrontendPlaythroughTest, FreePlayIsLockedUntilPastQuestEightAndOpensAfterIt) {
    {
        // Here the lock lies over the Free button and takes the tap, so the object in the click
        // event is the lock and no "Free Mode" line may follow.
        GameRun run("--scene MainMenu", "free_play.txt", 17.5);
        ASSERT_EQ(run.code, 0);
        EXPECT_GE(run.first("ui_click", "object", "ModesCanvas/Panel/Free/Lock"), 0) << "the lock takes the tap";
        EXPECT_GE(run.first("log", "text", "Video was skipped."), 0);
        EXPECT_LT(run.first("log", "text", "Free Mode"), 0);
    }
    {
        // This run has a store of its own, so the unlocking seen below does not depend on the run
        // above.
        GameRun run("--scene MainMenu", "free_play_open.txt", 16.5);
        ASSERT_EQ(run.code, 0);
        EXPECT_GE(run.first("ui_click", "object", "ModesCanvas/Panel/Free"), 0);
        EXPECT_GE(run.first("log", "text", "Free Mode"), 0);
        EXPECT_GE(run.first("scene", "name", "Loading"), 0);
        EXPECT_EQ(run.stored().getText(keys::FreeModeLock), "unlocked");
        EXPECT_EQ(run.stored().getInt(keys::FreeMode), 1);
    }
}

TEST(FrontendPlaythroughTest, AndroidBackKeyOnTheLevelMapGoesToTheMenu) {
    // The game process takes the platform from its environment. The variable is removed right
    // after the run and before the first ASSERT, which could leave the test early and pass the
    // setting on to later runs.
    setenv("BB_PLATFORM", "android", 1);
    GameRun run("--scene CrazyLevelScene", "back_key.txt", 2);
    unsetenv("BB_PLATFORM");
    ASSERT_EQ(run.code, 0);
    EXPECT_GE(run.first("log", "text", "Level locked"), 0);
    EXPECT_GE(run.first("scene", "name", "MainMenu"), 0);
}

TEST(FrontendPlaythroughTest, ShowroomOpensTheBuyDialogFromTwoThousandPointsNotFifteenHundred) {
    {
        // The price and the limit are different numbers: 2000 points fall to 500 in the second
        // run, so the car costs 1500. 1800 points would cover that price, yet they must not open
        // the dialog, and the score has to stay at 1800.
        GameRun run("--scene Showroom", "showroom_1800.txt", 3);
        ASSERT_EQ(run.code, 0);
        EXPECT_LT(run.first("ui_click", "object", "BuyDialog/Panel/Yes"), 0) << "no buy dialog";
        EXPECT_GE(run.first("ui_click", "object", "NotEnoughDialog/Panel/Close"), 0);
        EXPECT_EQ(run.stored().getInt(keys::TotalScore), 1800);
        EXPECT_EQ(run.stored().getInt(keys::Car[0]), 0);
    }
    {
        GameRun run("--scene Showroom", "showroom_2000.txt", 3.5);
        ASSERT_EQ(run.code, 0);
        EXPECT_GE(run.first("ui_click", "object", "BuyDialog/Panel/Yes"), 0);
        EXPECT_EQ(run.stored().getInt(keys::TotalScore), 500);
        EXPECT_EQ(run.stored().getInt(keys::Car[0]), 1);
        EXPECT_GE(run.first("scene", "name", "CrazyLevelScene"), 0);
    }
}

TEST(FrontendPlaythroughTest, AClassBoughtWith450PointsLeaves150AndLeadsToTheLevel) {
    GameRun run("--scene \"Class Selection\"", "class_450.txt", 3);
    ASSERT_EQ(run.code, 0);
    EXPECT_GE(run.first("log", "text", "Tutorialoff"), 0);
    EXPECT_EQ(run.stored().getInt(keys::TotalScore), 150);
    EXPECT_EQ(run.stored().getInt(keys::Class[2]), 1);
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Class Selection", "Loading", "MainScene"}));
}

TEST(FrontendPlaythroughTest, TwoVisitsToClassSelectionInARowBothWork) {
    GameRun run("--scene \"Class Selection\"", "class_twice.txt", 4);
    ASSERT_EQ(run.code, 0);
    EXPECT_GE(run.first("log", "text", "Video was skipped."), 0);
    // The same name twice means that the scene was left for a fresh copy of itself. The dialog
    // must work in that copy as well.
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Class Selection", "Class Selection"}));
    EXPECT_GE(run.first("ui_click", "object", "PayDialog/Panel/Yes"), 0) << "the second visit's dialog opens";
    EXPECT_EQ(run.stored().getInt(keys::TotalScore), 50);
    EXPECT_EQ(run.stored().getInt(keys::Class[1]), 1);
    EXPECT_EQ(run.stored().getInt(keys::Class[2]), 0);
}

TEST(FrontendPlaythroughTest, TheBusArrivesThenTwoDoorTapsAndTheBoardLeadToTheClasses) {
    GameRun run("--scene \"Class Selection\"", "class_doors.txt", 15.5);
    ASSERT_EQ(run.code, 0);
    EXPECT_GE(run.first("log", "text", "tutorialon"), 0);
    EXPECT_EQ(run.stored().getInt(keys::Tutorial), 0) << "the arrival plays once";
    int doorTaps = 0;
    // The comparison adds 1 for a match and 0 otherwise, and the text is looked at on log events
    // alone.
    for (auto& e : run.events) doorTaps += e["kind"] == "log" && e["text"] == "ok";
    EXPECT_EQ(doorTaps, 2);
    // A class pressed before 14 s would mean that the panel came up too early. A missing click
    // gives -1 and fails here too.
    EXPECT_GE(run.first("ui_click", "object", "Canvas/Panel/Grid/Class1"), 14.0);
    for (auto& e : run.events) {
        if (e["kind"] == "ui_click") {
            EXPECT_EQ(e["object"], "Canvas/Panel/Grid/Class1") << "the board's tap pressed no class";
        }
    }
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Class Selection", "Loading", "MainScene"}));
}

// The parent gate's right answer sits at a place drawn at random; a fixed --seed fixes
// the draw, so both runs meet the same question and the same three numbers.
TEST(FrontendPlaythroughTest, ResetBehindTheParentGateClearsProgressOnlyAfterTheRightAnswer) {
    {
        GameRun run("--scene MainMenu", "reset_wrong.txt", 17);
        ASSERT_EQ(run.code, 0);
        EXPECT_GE(run.first("log", "text", "parent gate: wrong answer, nothing done"), 0);
        // The reset button lies behind the gate, so after a wrong answer there must be no click on
        // it at all.
        EXPECT_LT(run.first("ui_click", "object", "ParentsCanvas/Panel/Reset"), 0);
        Settings s = run.stored();
        EXPECT_EQ(s.getInt(keys::SavedQuest), 6);
        EXPECT_EQ(s.getInt(keys::TotalScore), 900);
    }
    {
        GameRun run("--scene MainMenu", "reset.txt", 17);
        ASSERT_EQ(run.code, 0);
        // An ASSERT, because with the gate refused the checks below would fail too and hide the
        // real cause.
        ASSERT_GE(run.first("log", "text", "parent gate: passed"), 0)
            << "under --seed 1 the asked number was the first answer; if the game draws its random numbers "
               "in another order now, find the right answer's place again (the log says which number is asked)";
        EXPECT_GE(run.first("ui_click", "object", "ParentsCanvas/Panel/Reset"), 0);
        Settings s = run.stored();
        EXPECT_EQ(s.getInt(keys::SavedQuest), 0);
        EXPECT_EQ(s.getInt(keys::TotalScore), 0);
        EXPECT_EQ(s.getInt(keys::Car[1]), 0);
        EXPECT_EQ(s.getInt(keys::Tutorial), 1) << "the bus arrival plays again";
        EXPECT_FALSE(s.hasKey(keys::FreeModeLock));
        EXPECT_EQ(s.getInt(keys::Quest), 5);
        EXPECT_EQ(s.getInt(keys::Class[2]), 1);
    }
}

// The skip offer comes after the second game over of a level in a row; the race is
// lost twice through the level map (the advertisement managers come from there).
TEST(FrontendPlaythroughTest, AfterTheSecondLossAFilmWatchedToTheEndSkipsTheLevel) {
    GameRun run("--scene CrazyLevelScene", "skip_by_film.txt", 74);
    ASSERT_EQ(run.code, 0);
    // The first loss leads through Loading into the level again. After the second, the granted
    // skip ends the run on the level map.
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"CrazyLevelScene", "Loading", "MainScene", "Loading", "MainScene",
                                                      "CrazyLevelScene"}));
    int losses = 0;
    for (auto& e : run.events) losses += e["kind"] == "log" && e["text"] == "Gameover";
    EXPECT_EQ(losses, 2);
    const double offered = run.first("ui_click", "object", "Panels/SkipWindow/Skip");
    // first finds the earlier of the two losses, so this line shows only that a loss came before
    // the offer; the count above shows that there were two.
    ASSERT_GT(offered, run.first("log", "text", "Gameover"));
    EXPECT_GE(run.first("log", "text", "Video completed."), offered + 5.0) << "the film ran its 5 s";
    EXPECT_GE(run.first("log", "text", "Proceed to level : 8"), 0);
    EXPECT_EQ(run.stored().getInt(keys::Quest), 8);
    EXPECT_EQ(run.stored().getInt(keys::SavedQuest), 8);
}

TEST(FrontendPlaythroughTest, WithAdvertsOffTheSkipAfterTheSecondLossIsGrantedAtOnce) {
    // The same script runs with the setting put in front of it. It gets 69 s in place of 74, as
    // there is no 5 s film to wait for.
    GameRun run("--scene CrazyLevelScene", "skip_by_film.txt", 69, "0 set-int Adverts 0\n");
    ASSERT_EQ(run.code, 0);
    for (auto& e : run.events) EXPECT_NE(e["kind"], "ad") << "no card: " << e.dump();
    const double offered = run.first("ui_click", "object", "Panels/SkipWindow/Skip");
    ASSERT_GT(offered, 0);
    const double granted = run.first("log", "text", "Proceed to level : 8");
    // The grant must follow the tap within 0.1 s, far less than a film takes. If it were missing,
    // its time of -1 would fail this first comparison.
    EXPECT_GT(granted, offered);
    EXPECT_LT(granted, offered + 0.1);
    EXPECT_EQ(run.stored().getInt(keys::Quest), 8);
    EXPECT_EQ(run.stored().getInt(keys::SavedQuest), 8);
}

}  // namespace
}  // namespace bb::test
