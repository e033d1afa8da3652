// Setting a quest up: the stored quest, the per-id branches, the quest table, the
// target widgets and the counting down of reported targets.
#include "activities/Exercise.h"
#include "activities/MultipleChoice.h"
#include "level_fixture.h"
#include "player/VehicleCamera.h"

namespace bb::test {
namespace {

// Where an object stands on the ground plane (the pupil falls for its first frame).
Vec2 flat(Vec3 p) { return {p.x, p.z}; }

using QuestSetupTest = LevelTest;

TEST_F(QuestSetupTest, AbsentStoredQuestSetsUpQuestZero) {
    LogCapture log;
    startLevel(std::nullopt);
    EXPECT_EQ(qm->questId, 0);
    EXPECT_EQ(qm->levelno, 0);
    EXPECT_TRUE(log.contains("questId:=0"));
    EXPECT_TRUE(shown("Level/CutSceneModels/Level0"));
    EXPECT_TRUE(shown("Level/Zones/Zone0"));
    EXPECT_FALSE(shown("Level/School/Classroom/Bag"));
    EXPECT_TRUE(qm->startQuest);
    EXPECT_EQ(qm->target, std::vector<std::string>{"Success"});
    EXPECT_EQ(qm->Amount, std::vector<int>{1});
    // The selected model of the one player object is the only one shown.
    EXPECT_TRUE(shown("Pupil/Model0"));
    EXPECT_FALSE(shown("Pupil/Model1"));
    // The opening shot ends in the task box with the quest's statement.
    EXPECT_FALSE(shown("Panels/InfoBox"));
    seconds(4.1);
    EXPECT_TRUE(shown("Panels/InfoBox"));
    EXPECT_EQ(textOf("Panels/InfoBox"), quests->allQuests[0].statement);
    EXPECT_EQ(textOf("HUD/QuestionBox"), quests->allQuests[0].statement);
}

TEST_F(QuestSetupTest, NegativeStoredQuestReadsAsZero) {
    LogCapture log;
    startLevel(-4);
    EXPECT_EQ(qm->questId, 0);
    EXPECT_TRUE(log.contains("stored Quest -4 is below 0: quest 0 is set up"));
    EXPECT_TRUE(shown("Level/Zones/Zone0"));
}

struct BranchCase {
    int quest;
    int levelno;
    std::vector<std::string> shownAfter, hiddenAfter;
    const char* logLine;  // written before the branch, or nullptr
};

TEST_F(QuestSetupTest, EachQuestIdRunsItsOwnBranch) {
    const std::string models = "Level/CutSceneModels/Level";
    const BranchCase cases[] = {
        {0, 0, {models + "0"}, {"Level/School/Classroom/Bag"}, nullptr},
        {1, 1, {"Level/School/ChemistryClass", models + "1"}, {"MiniMapCanvas/MiniMap", "HUD/Joystick"}, "joystick off"},
        {2, 2, {"Level/School/Classroom/QuizCorner", models + "2"}, {"MiniMapCanvas/MiniMap"}, nullptr},
        {3, 3, {models + "3"}, {"Level/School/Classroom/Bag"}, "level4.2"},
        {4, 4, {"Level/School/Classroom/QuizCorner", models + "4"}, {}, nullptr},
        {5, 5, {models + "5"}, {}, nullptr},
        {6, 6, {"Level/Front", models + "6"}, {"Level/School", "MiniMapCanvas/MiniMap"}, nullptr},
        {7, 7, {"Level/OutSide", models + "7"}, {"Level/School", "MiniMapCanvas/MiniMap"}, nullptr},
        {8, 0, {}, {}, nullptr},
        {9, 9, {}, {}, nullptr},
        {10, 10, {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("quest " + std::to_string(c.quest));
        LogCapture log;
        startLevel(c.quest);
        EXPECT_EQ(qm->questId, c.quest);
        EXPECT_EQ(qm->levelno, c.levelno);
        for (auto& p : c.shownAfter) EXPECT_TRUE(shown(p)) << p;
        for (auto& p : c.hiddenAfter) EXPECT_FALSE(shown(p)) << p;
        if (c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine));
        }
        EXPECT_TRUE(shown("Level/Zones/Zone" + std::to_string(c.quest)));
        // The pupil stands at the quest's start point, the camera at the level framing.
        Vec3 start = at("Level/Starts/Start" + std::to_string(c.quest))->transform().position();
        EXPECT_EQ(flat(at("Pupil")->transform().position()), flat(start));
        auto* cam = at("MainCamera")->getComponent<VehicleCamera>();
        EXPECT_FLOAT_EQ(cam->distance, 4.5f);
        EXPECT_FLOAT_EQ(cam->Angle, 16.5f);
    }
}

TEST_F(QuestSetupTest, QuizAndExerciseAreConfiguredByTheirQuests) {
    startLevel(2);
    auto* quiz = controller()->getComponent<MultipleChoice>();
    EXPECT_EQ(quiz->MaxTryNumber, 9);
    EXPECT_EQ(quiz->CorrectAnswerToSuccess, 5);
    EXPECT_EQ(quiz->MinRange, 16);
    EXPECT_EQ(quiz->MaxRange, 30);

    startLevel(4);
    quiz = controller()->getComponent<MultipleChoice>();
    EXPECT_EQ(quiz->CorrectAnswerToSuccess, 4);
    EXPECT_EQ(quiz->MinRange, 31);
    EXPECT_EQ(quiz->MaxRange, 45);

    startLevel(5);
    auto* ex = controller()->getComponent<Exercise>();
    EXPECT_EQ(ex->MinRange, 0);
    EXPECT_EQ(ex->MaxRange, 5);
}

TEST_F(QuestSetupTest, QuestEightRunsNoBranchAndNoCutScene) {
    startLevel(8);
    EXPECT_EQ(qm->levelno, 0);
    EXPECT_EQ(qm->target, std::vector<std::string>{"Meat"});
    seconds(6);
    EXPECT_FALSE(shown("Panels/InfoBox"));
    // The pause and info buttons are there from the start: nothing hid them.
    EXPECT_TRUE(shown("HUD/PauseButton"));
    EXPECT_TRUE(shown("HUD/InfoButton"));
    // Startok then acts as for level 0: the board becomes tappable with the controls.
    qm->Startok();
    EXPECT_TRUE(shown("HUD/Joystick"));
    EXPECT_EQ(at("Pupil")->tag(), "Player");
}

TEST_F(QuestSetupTest, IdBeyondTheTableCompletesTheGame) {
    LogCapture log;
    startLevel(11);
    EXPECT_TRUE(log.contains("No further quests are added !"));
    EXPECT_FALSE(qm->startQuest);
    EXPECT_EQ(textOf("Panels/EndPanel"), "Game Completed !");
    EXPECT_TRUE(shown("HUD/TargetsPanel"));
    seconds(2.9);
    EXPECT_EQ(textOf("Panels/EndPanel"), "Game Completed !");
    seconds(0.2);
    EXPECT_EQ(textOf("Panels/EndPanel"), "FROM NOW, ROBOT RULES !");
    EXPECT_FALSE(shown("HUD/TargetsPanel"));
    // Placement and the zone of the first id beyond the table still ran.
    EXPECT_TRUE(shown("Level/Zones/Zone11"));
}

TEST_F(QuestSetupTest, IndexWithoutAnEntrySkipsItsStepWithOneLine) {
    openLevel(5);
    qm->ZoneEnimies.resize(3);
    qm->zonePositions.resize(3);
    qm->LevelCutSceneModels.resize(2);
    LogCapture log;
    Vec3 before = at("Pupil")->transform().position();
    begin();
    EXPECT_EQ(log.count("QuestManager.ZoneEnimies has no entry 5 (3 entries): step skipped"), 1u);
    EXPECT_EQ(log.count("QuestManager.zonePositions has no entry 5 (3 entries): step skipped"), 1u);
    EXPECT_EQ(log.count("QuestManager.LevelCutSceneModels has no entry 5 (2 entries): step skipped"), 1u);
    EXPECT_EQ(flat(at("Pupil")->transform().position()), flat(before));
    EXPECT_TRUE(qm->startQuest);  // the rest of the set-up ran
}

TEST_F(QuestSetupTest, SelectedCharacterWithoutAnEntryIsSkipped) {
    shared::count = 3;
    openLevel(0);
    qm->players.resize(3);
    qm->playerList.resize(3);
    Vec3 before = at("Pupil")->transform().position();
    LogCapture log;
    begin();
    EXPECT_TRUE(log.contains("QuestManager.players has no entry 3 (3 entries): step skipped"));
    EXPECT_EQ(flat(at("Pupil")->transform().position()), flat(before));
    qm->Startok();
    EXPECT_TRUE(log.contains("QuestManager.playerList has no entry 3 (3 entries): step skipped"));
    EXPECT_EQ(at("Pupil")->tag(), "Untagged");
    EXPECT_TRUE(shown("Pupil/Model3"));  // the registry has four models
}

// ---- target widgets and reports -------------------------------------------------------------

TEST_F(QuestSetupTest, SuccessReportCountsDownOnce) {
    startLevel(3);
    GameObject* widget = at("HUD/TargetsPanel/Success");
    EXPECT_TRUE(widget->activeSelf());
    EXPECT_EQ(textOf("HUD/TargetsPanel/Success"), "1");
    EXPECT_FLOAT_EQ(widget->transform().localPosition().y, 190.13f - 87.36f);
    GameObject* report = engine->activeScene()->createObject("Success");
    qm->targetKilled(report);
    EXPECT_EQ(qm->Amount[0], 0);
    EXPECT_EQ(textOf("HUD/TargetsPanel/Success"), "0");
    qm->targetKilled(report);
    EXPECT_EQ(qm->Amount[0], 0);
    EXPECT_EQ(quests->Amount[0], 0);  // the table's working copy follows
    // Widgets of other targets stay hidden.
    EXPECT_FALSE(shown("HUD/TargetsPanel/Meat"));
}

TEST_F(QuestSetupTest, ReportsCountByNameAcrossSameNamedTargets) {
    openLevel(8);
    quests->allQuests[8].targets = {{"a", "Meat", 2}, {"b", "Door", 1}, {"c", "Meat", 1}};
    begin();
    EXPECT_EQ(qm->Amount, (std::vector<int>{2, 1, 1}));
    qm->consumed("Meat");
    EXPECT_EQ(qm->Amount, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(textOf("HUD/TargetsPanel/Meat"), "0");  // each counted target writes its amount: the last one shows
    qm->reached("Nobody");
    qm->reached("Door");
    qm->consumed("Meat");
    EXPECT_EQ(qm->Amount, (std::vector<int>{0, 0, 0}));
    qm->consumed("Meat");
    EXPECT_EQ(qm->Amount, (std::vector<int>{0, 0, 0}));
}

TEST_F(QuestSetupTest, WidgetsAreLaidOutDownwardsAndAgainBelowOnASecondSetUp) {
    openLevel(8);
    quests->allQuests[8].targets = {{"a", "Meat", 3}, {"b", "Star", 2}};
    begin();
    EXPECT_NEAR(at("HUD/TargetsPanel/Meat")->transform().localPosition().y, 102.77f, 1e-3);
    EXPECT_NEAR(at("HUD/TargetsPanel/Star")->transform().localPosition().y, 15.41f, 1e-3);
    EXPECT_NEAR(qm->pivotPoint, 15.41f, 1e-3);
    // A second set-up places the widgets again, below the last one.
    qm->setQuestID(8);
    EXPECT_NEAR(at("HUD/TargetsPanel/Meat")->transform().localPosition().y, -71.95f, 1e-3);
    EXPECT_EQ(textOf("HUD/TargetsPanel/Meat"), "3");
}

TEST_F(QuestSetupTest, PanelGrowsOnlyAtItsTwoExactPivots) {
    startLevel(0);
    auto* rect = at("HUD/TargetsPanel")->getComponent<RectTransform>();
    const float h = rect->sizeDelta.y;
    const float y = at("HUD/TargetsPanel")->transform().localPosition().y;
    qm->setPanel(-206.66f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, h);
    qm->setPanel(-206.67f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, h + 125);
    EXPECT_FLOAT_EQ(at("HUD/TargetsPanel")->transform().localPosition().y, y - 25);
    qm->setPanel(-294.03f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, h + 275);
    // With the default start the widgets never land on either value.
    qm->pivotPoint = 190.13f;
    for (int i = 0; i < 6; ++i) {
        Vec3 p = qm->setPivot(0);
        EXPECT_NE(p.y, -206.67f);
        EXPECT_NE(p.y, -294.03f);
    }
}

}  // namespace
}  // namespace bb::test
