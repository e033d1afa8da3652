// The level cut-scenes in the level scene: when each opening opens the task box,
// when each dialogue gives the controls back, what it says and shows meanwhile.
#include "activities/TouchObjects.h"
#include "cutscenes/LevelCutScenes.h"
#include "levelplay/level_fixture.h"
#include "platform/render/camera.h"
#include "platform/trace.h"
#include "player/VehicleCamera.h"
#include "support/game_run.h"

namespace bb::test {
namespace {

// Runs the cut-scenes of LevelCutScenes in the level scene by stepping engine time, and checks
// scene state just before and just after each moment something should change. A test sets a quest
// up, lets the opening run out, fills scene fields that are empty, then calls a dialogue method
// directly and reads the notifier text, canvases, cameras and HUD objects. Dialogue times count
// from a clock reading taken just before the call, so set-up time does not shift them. Where
// cameras must be in place before the opening, a test uses openLevel and begin in place of
// startQuest.
class CutSceneTest : public LevelTest {
protected:
    // The level scene with quest `quest` set up and its opening started.
    void startQuest(int quest) {
        // The component is looked up after the level is set up, so `scenes` belongs to the current
        // quest even when a test loops over several. The ASSERT below returns only from this
        // helper, not from the calling test.
        startLevel(quest);
        scenes = controller()->getComponent<LevelCutScenes>();
        ASSERT_NE(scenes, nullptr);
    }
    // A stand-in object for a field the scene leaves empty (a teacher's canvas).
    Ref<GameObject> made(const std::string& name, bool active = false) {
        // The object goes into the active scene, so call this after startQuest or openLevel. It is
        // inactive by default, so finding it active later shows that the cut-scene switched it on.
        GameObject* g = engine->activeScene()->createObject(name);
        g->setActive(active);
        return Ref<GameObject>(g);
    }
    // The pause button stands for the controls as a whole. The joystick is checked separately,
    // because some dialogues give the controls back with it still hidden.
    bool controlsOn() { return shown("HUD/PauseButton"); }
    bool taskBoxOpen() { return shown("Panels/InfoBox"); }
    std::string notifier() { return qm->NotifyText ? qm->NotifyText->text : "<none>"; }
    // Runs frames until `t` seconds after `from`.
    void until(double from, double t) { seconds(from + t - engine->time().time()); }

    LevelCutScenes* scenes = nullptr;
};

TEST_F(CutSceneTest, TheBooksOpeningShowsItsCameraForFourSecondsThenTheTaskBox) {
    startQuest(0);
    EXPECT_FALSE(controlsOn());
    EXPECT_TRUE(shown("CutSceneCameras/Level1Cam0"));
    seconds(3.9);
    EXPECT_FALSE(taskBoxOpen());
    // 3.9 + 0.15 = 4.05, so the two checks stand on either side of the four-second mark.
    seconds(0.15);
    EXPECT_TRUE(taskBoxOpen());
    EXPECT_FALSE(shown("CutSceneCameras/Level1Cam0"));
    EXPECT_FALSE(controlsOn());  // only the dialogue gives them back
}

TEST_F(CutSceneTest, TheBooksDialogueSpeaksItsThreeLinesAndGivesTheControlsBackAfterTenSeconds) {
    TempDir traceDir;
    ASSERT_TRUE(Trace::open(traceDir.file("trace.jsonl")));
    startQuest(0);
    seconds(4.1);
    scenes->TeacherLevel1Canvas = made("Teacher1Canvas");
    scenes->HeroCanvas = made("HeroCanvas");
    const double t0 = engine->time().time();
    // The first line and the teacher's canvas are checked with no frame in between, so the call
    // itself must show them.
    scenes->Level1Second();
    EXPECT_EQ(notifier(), "Welcome to the Mathematics Class");
    EXPECT_TRUE(shown("HUD/Notifier"));
    EXPECT_TRUE(scenes->TeacherLevel1Canvas->activeSelf());
    until(t0, 2.05);
    EXPECT_EQ(notifier(), "Go back and Collect 8-5 Books from Back Table");
    until(t0, 6.05);
    EXPECT_EQ(notifier(), "Ok Madam");
    EXPECT_FALSE(scenes->TeacherLevel1Canvas->activeSelf());
    EXPECT_TRUE(scenes->HeroCanvas->activeSelf());
    until(t0, 8.05);
    EXPECT_FALSE(shown("HUD/Notifier"));
    EXPECT_EQ(notifier(), "");
    EXPECT_FALSE(scenes->HeroCanvas->activeSelf());
    until(t0, 9.95);
    EXPECT_FALSE(controlsOn());
    until(t0, 10.05);
    EXPECT_TRUE(controlsOn());
    EXPECT_TRUE(shown("HUD/Joystick"));
    Trace::close();
    std::vector<std::pair<std::string, double>> spoken;
    // Keeps only clips whose name starts with "level1_", and turns engine times into seconds since
    // the dialogue began. The expected 0, 2 and 6 are the marks at which the notifier text changes
    // above.
    for (auto& j : readTrace(traceDir.file("trace.jsonl"), "sound"))
        if (j["clip"].get<std::string>().rfind("level1_", 0) == 0)
            spoken.emplace_back(j["clip"].get<std::string>(), j["t"].get<double>() - t0);
    ASSERT_EQ(spoken.size(), 3u);
    const double at[] = {0, 2, 6};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(spoken[i].first, "level1_" + std::to_string(i));
        EXPECT_NEAR(spoken[i].second, at[i], 0.05);
    }
}

TEST_F(CutSceneTest, OpeningsOpenTheTaskBoxOnTheirOwnTimes) {
    struct Case {
        int quest;
        double boxAt;       // seconds from the start of the opening
        bool controlsBack;  // with the task box
    } cases[] = {{2, 4, false}, {3, 6, false}, {4, 4, false}, {5, 1, false}, {6, 4, false}, {7, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("quest " + std::to_string(c.quest));
        startQuest(c.quest);
        // Puts the start one sixtieth of a second back, counting one frame of the opening as
        // already run. For quest 5 the box is then looked for at 0.9 s and 1.1 s from that start.
        const double t0 = engine->time().time() - 1.0 / 60;
        until(t0, c.boxAt - 0.1);
        EXPECT_FALSE(taskBoxOpen());
        until(t0, c.boxAt + 0.1);
        EXPECT_TRUE(taskBoxOpen());
        EXPECT_EQ(controlsOn(), c.controlsBack);
    }
}

TEST_F(CutSceneTest, TheRoomOpeningWaitsTwoSecondsOnTheFollowCameraAndTheCountOpeningSwitchesNoCameraOn) {
    // openLevel and begin are separate here so that the camera list is filled before the opening
    // reads it.
    openLevel(3);
    auto* s = controller()->getComponent<LevelCutScenes>();
    s->Level4Cameras = {made("Room0")};
    begin();
    EXPECT_TRUE(s->Level4Cameras[0]->activeSelf());
    seconds(4.1);
    EXPECT_FALSE(s->Level4Cameras[0]->activeSelf());
    // This opening brings the task box at 6 s, as in the table of times above, so with the room
    // camera off at 4 s about two seconds remain.
    EXPECT_FALSE(taskBoxOpen());

    openLevel(5);
    s = controller()->getComponent<LevelCutScenes>();
    // One camera starts off and one on: the first would reveal a switch-on, the second shows the
    // switch-off by 1.1 s.
    s->Level6Cameras = {made("Count0"), made("Count1", true)};
    begin();
    EXPECT_FALSE(s->Level6Cameras[0]->activeSelf());
    EXPECT_TRUE(s->Level6Cameras[1]->activeSelf());
    seconds(1.1);
    EXPECT_FALSE(s->Level6Cameras[1]->activeSelf());
    EXPECT_FALSE(s->Level6Cameras[0]->activeSelf());
}

TEST_F(CutSceneTest, TheQuizDialogueTagsTheBoardAndLeavesTheJoystickHidden) {
    startQuest(2);
    seconds(4.1);
    const double t0 = engine->time().time();
    scenes->Level3Second();
    until(t0, 2.05);
    EXPECT_EQ(notifier(), "Touch the White Board to Start the Quiz");
    until(t0, 4.05);
    EXPECT_EQ(notifier(), "Ok madam");
    until(t0, 6.05);
    // The board is ready by 6.05 s, while the controls are still off; they return by 8.05 s.
    EXPECT_EQ(tagOf("Level/School/Classroom/WhiteBoard"), "MultipleChoice");
    EXPECT_TRUE(shown("Level/School/Classroom/WhiteBoardPoint"));
    EXPECT_TRUE(controller()->getComponent<TouchObjects>()->enabled());
    EXPECT_FALSE(controlsOn());
    until(t0, 8.05);
    EXPECT_TRUE(controlsOn());
    EXPECT_FALSE(shown("HUD/Joystick"));
}

TEST_F(CutSceneTest, InTheRoomAndCountDialoguesTheReplyStaysUpForFourSeconds) {
    for (int quest : {3, 5}) {
        SCOPED_TRACE("quest " + std::to_string(quest));
        startQuest(quest);
        // Long enough for both openings: the box opens at 6 s for quest 3 and at 1 s for quest 5.
        seconds(6.1);
        Ref<GameObject> teacherCanvas = made("TeacherCanvas");
        scenes->HeroCanvas = made("HeroCanvas");
        (quest == 3 ? scenes->TeacherLevel4Canvas : scenes->TeacherLevel6Canvas) = teacherCanvas;
        // Capturing starts after the opening, so the count covers only what the dialogue logs.
        LogCapture log;
        const double t0 = engine->time().time();
        quest == 3 ? scenes->Level4Second() : scenes->Level6Second();
        EXPECT_EQ(log.count("level4.1"), quest == 3 ? 1u : 0u);
        until(t0, 6.05);
        EXPECT_EQ(notifier(), "Ok madam");
        until(t0, 9.95);
        EXPECT_EQ(notifier(), "Ok madam");
        EXPECT_TRUE(shown("HUD/Notifier"));
        until(t0, 10.05);
        EXPECT_FALSE(shown("HUD/Notifier"));
        EXPECT_FALSE(controlsOn());
        until(t0, 12.05);
        EXPECT_TRUE(controlsOn());
        EXPECT_FALSE(scenes->HeroCanvas->activeSelf());
        EXPECT_EQ(teacherCanvas->activeSelf(), quest == 5);  // the counting teacher keeps talking
    }
}

TEST_F(CutSceneTest, TheChairsDialogueGivesItsLongTaskLineSixPointSixSeconds) {
    startQuest(4);
    seconds(4.1);
    const double t0 = engine->time().time();
    scenes->Level5Second();
    // A line begun at 2 s and held for 6.6 s ends at 8.6 s, so the text is read 0.05 s before and
    // after that.
    until(t0, 8.55);
    EXPECT_EQ(notifier(), "Go out and bring (9-6) chairs from outside and then click on check Result to match answer");
    until(t0, 8.65);
    EXPECT_EQ(notifier(), "Ok madam");
    until(t0, 10.65);
    EXPECT_TRUE(controlsOn());
}

TEST_F(CutSceneTest, TheBallThrowDialoguePlacesTheHeroAndReframesTheCamera) {
    startQuest(6);
    seconds(4.1);
    Ref<GameObject> spot = made("ThrowSpot", true);
    spot->transform().setPosition({3, 0, -12});
    scenes->PlayerPosition = spot;
    const double t0 = engine->time().time();
    scenes->Level7Second();
    EXPECT_EQ(notifier(), "Match the Green Bar to put the Ball");
    until(t0, 2.05);
    EXPECT_EQ(notifier(), "Ok Sir");
    until(t0, 6.05);
    Vec3 hero = at("Pupil")->transform().position();
    // Only x and z are compared, so the hero's height does not matter.
    EXPECT_NEAR(glm::distance(Vec2(hero.x, hero.z), Vec2(3, -12)), 0, 0.05f);
    until(t0, 7.05);
    auto* follow = at("MainCamera")->getComponent<VehicleCamera>();
    // EXPECT_FLOAT_EQ allows only a few rounding steps, so the framing must have reached its final
    // values by 7.05 s and not still be easing towards them.
    EXPECT_FLOAT_EQ(follow->distance, -0.5f);
    EXPECT_FLOAT_EQ(follow->height, 1);
    EXPECT_FLOAT_EQ(follow->Angle, -7);
    EXPECT_FLOAT_EQ(at("MainCamera")->getComponent<Camera>()->fieldOfView, 60);
    EXPECT_TRUE(controlsOn());
    EXPECT_FALSE(shown("HUD/Joystick"));
}

TEST_F(CutSceneTest, TheArrivalSceneLeavesTheBusAndPupilsHiddenAndTheControlsOn) {
    startQuest(0);
    seconds(4.1);
    scenes->Level0BusModel = made("Bus");
    scenes->Level0Kids = {made("Kid0"), made("Kid1")};
    scenes->Level0Cameras = {made("BusCam"), made("KidsCam")};
    scenes->Level0();
    EXPECT_TRUE(scenes->Level0BusModel->activeSelf());
    EXPECT_TRUE(scenes->Level0Cameras[0]->activeSelf());
    seconds(5.1);
    EXPECT_TRUE(scenes->Level0Kids[1]->activeSelf());
    EXPECT_TRUE(scenes->Level0Cameras[1]->activeSelf());
    EXPECT_FALSE(scenes->Level0Cameras[0]->activeSelf());
    // Brings the total to 10.1 s, past the second shot, by when the bus, pupils and cameras are
    // off again.
    seconds(5);
    EXPECT_FALSE(scenes->Level0BusModel->activeSelf());
    EXPECT_FALSE(scenes->Level0Kids[0]->activeSelf());
    EXPECT_FALSE(scenes->Level0Cameras[1]->activeSelf());
    // Quest 0's opening leaves the controls off, so finding them on here shows that the arrival
    // gives them back.
    EXPECT_TRUE(controlsOn());
}

}  // namespace
}  // namespace bb::test
