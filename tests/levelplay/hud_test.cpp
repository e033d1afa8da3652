// The level's HUD: controls on and off, pause, the info panels, the task box, the
// notifier, the fade and the bars.
#include "activities/MultipleChoice.h"
#include "activities/TouchObjects.h"
#include "level_fixture.h"
#include "levelplay/Fadeinout.h"
#include "levelplay/NewHealthBarC.h"
#include "player/PlayerInputControllerC.h"
#include "player/VehicleCamera.h"
#include "player/dogsactive.h"

namespace bb::test {
namespace {

using HudTest = LevelTest;

// Takes the level's HUD through its states by clicking buttons or calling the quest manager, then
// compares what is shown, how objects are tagged and whether game time runs. Tags count as much as
// visibility, since a table or board tagged "Nothing" is inert although it can still be seen. Many
// tests check a delay from both sides, once just before it ends and once just after. The fade and
// bar tests at the end read an image's alpha or fill instead.
TEST_F(HudTest, PauseAndResumeLeaveTheTableInertUntilTheInfoPanelCloses) {
    startLevel(1);
    seconds(0.1);
    qm->Startok();
    EXPECT_EQ(tagOf("Level/School/ChemistryClass/LabTable"), "Table");
    EXPECT_TRUE(shown("Level/School/ChemistryClass/TablePoint"));
    // Switched on by hand, so that finding it hidden after the click is the work of the pause and
    // not its earlier state.
    at("Level/School/Classroom/WhiteBoardPoint")->setActive(true);

    click("HUD/PauseButton");
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(qm->showWindow);
    EXPECT_TRUE(shown("Panels/PauseWindow"));
    EXPECT_EQ(textOf("Panels/PauseWindow/Hint"), "Touch the Objects to Perform actions");
    EXPECT_EQ(tagOf("Level/School/ChemistryClass/LabTable"), "Nothing");
    EXPECT_FALSE(shown("Level/School/Classroom/WhiteBoardPoint"));  // level 1 hides the board marker
    EXPECT_FALSE(shown("HUD/PauseButton"));
    EXPECT_EQ(ads->banners, 1);

    click("Panels/PauseWindow/Resume");
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(qm->showWindow);
    EXPECT_FALSE(shown("Panels/PauseWindow"));
    // Resume gives only the board its tag back. The table stays inert until the info panel is
    // closed further down.
    EXPECT_EQ(tagOf("Level/School/ChemistryClass/LabTable"), "Nothing");
    EXPECT_EQ(tagOf("Level/School/Classroom/WhiteBoard"), "MultipleChoice");
    EXPECT_EQ(ads->hides, 2);  // Startok's and Resume's

    click("HUD/InfoButton");
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(shown("Panels/QuestInfoPanel"));
    // The panel shows the statement of the quest whose index is the level number, here 1.
    EXPECT_EQ(textOf("Panels/QuestInfoPanel"), quests->allQuests[1].statement);
    EXPECT_FALSE(shown("HUD/InfoButton"));
    click("Panels/QuestInfoPanel/Close");
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(shown("Panels/QuestInfoPanel"));
    EXPECT_EQ(tagOf("Level/School/ChemistryClass/LabTable"), "Table");
    EXPECT_EQ(tagOf("Level/School/Classroom/WhiteBoard"), "MultipleChoice");
}

// One row of the table below. Levels 1, 2 and 7 are its tap levels, where the player touches
// objects and has no joystick.
struct ControlsCase {
    int levelno;
    bool taps;  // the tap handler is enabled, the joystick and question box stay hidden
};

TEST_F(HudTest, ControlsOnGivesTheJoystickBackExceptInTapLevels) {
    const ControlsCase cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, false},
                                  {5, false}, {6, false}, {7, true}, {9, false}};
    // One loaded level serves all the rows; only levelno is changed, and ControlsOn goes by that
    // number.
    startLevel(0);
    auto* taps = controller()->getComponent<TouchObjects>();
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelno));
        // Reset for each row, or the handler enabled for level 2 would still be on when level 3 is
        // checked.
        taps->setEnabled(false);
        qm->levelno = c.levelno;
        // Shown first so that ControlsOff has something to hide. ControlsOn leaves it hidden, as
        // checked further down.
        at("HUD/Healthbar")->setActive(true);
        qm->ControlsOff();
        for (const char* p : {"HUD/CFPP", "HUD/Joystick", "HUD/Notifier", "HUD/Scorebar", "HUD/Healthbar",
                              "HUD/PauseButton", "HUD/InfoButton", "HUD/QuestionBox"})
            EXPECT_FALSE(shown(p)) << p;
        // The minimap is switched through its Canvas component while the other controls are hidden
        // as objects, so it needs a check of its own.
        EXPECT_FALSE(at("MiniMapCanvas")->getComponent<Canvas>()->enabled());
        EXPECT_EQ(tagOf("Level/School/Classroom/WhiteBoard"), "Nothing");
        qm->ControlsOn();
        EXPECT_TRUE(at("MiniMapCanvas")->getComponent<Canvas>()->enabled());
        EXPECT_TRUE(shown("HUD/PauseButton"));
        EXPECT_TRUE(shown("HUD/InfoButton"));
        EXPECT_FALSE(shown("HUD/Healthbar"));
        EXPECT_FALSE(shown("HUD/Scorebar"));
        EXPECT_EQ(tagOf("Level/School/Classroom/WhiteBoard"), "MultipleChoice");
        EXPECT_EQ(taps->enabled(), c.taps);
        EXPECT_EQ(shown("HUD/Joystick"), !c.taps);
        EXPECT_EQ(shown("HUD/QuestionBox"), !c.taps);
    }
}

TEST_F(HudTest, StartokGivesTheLevelToThePlayer) {
    startLevel(0);
    seconds(4.1);
    ASSERT_TRUE(shown("Panels/InfoBox"));
    // Taken just before the click, so that only the interstitial the click itself brings is
    // counted.
    const int interstitials = banner->interstitials;
    click("Panels/InfoBox/OK");
    EXPECT_FALSE(shown("Panels/InfoBox"));
    EXPECT_TRUE(shown("HUD/PauseButton"));
    EXPECT_TRUE(shown("HUD/InfoButton"));
    EXPECT_EQ(at("Pupil")->tag(), "Player");
    EXPECT_EQ(ads->hides, 1);
    EXPECT_EQ(banner->interstitials, interstitials + 1);
    // The follow camera is restarted so that it snaps to the pupil.
    auto* cam = at("MainCamera")->getComponent<VehicleCamera>();
    // The camera is off right after the click and on again within 0.1 s, so both halves of the
    // restart are seen.
    EXPECT_FALSE(cam->enabled());
    seconds(0.1);
    EXPECT_TRUE(cam->enabled());
}

TEST_F(HudTest, NotifierHidesTwoSecondsAfterTheOlderCall) {
    startLevel(8);
    at("HUD/Notifier")->setActive(true);
    qm->NotifyText->text = "first";
    qm->NotifyPanelOff();
    seconds(1);
    qm->NotifyText->text = "second";
    // This second call does not extend the first one's wait. The calls come at 0 s and 1 s; the
    // panel is still there at 1.95 s and gone at 2.05 s, although the second wait would last until
    // 3 s.
    qm->NotifyPanelOff();
    seconds(0.95);
    EXPECT_TRUE(shown("HUD/Notifier"));
    seconds(0.1);
    EXPECT_FALSE(shown("HUD/Notifier"));
    // The text is cleared together with the panel, so "second" was on show for only about a
    // second.
    EXPECT_EQ(qm->NotifyText->text, "");
}

TEST_F(HudTest, TaskBoxOkIsReArmedAfterTwoSeconds) {
    startLevel(0);
    seconds(4.1);
    // In spite of its name, showOk first hides the button. It is still missing after 1.9 s and
    // back after 2.1 s.
    qm->showOk();
    EXPECT_FALSE(shown("Panels/InfoBox/OK"));
    seconds(1.9);
    EXPECT_FALSE(shown("Panels/InfoBox/OK"));
    seconds(0.2);
    EXPECT_TRUE(shown("Panels/InfoBox/OK"));
}

TEST_F(HudTest, QuizOpensOneSecondAfterTheFade) {
    startLevel(2);
    // A quiz with nothing left to ask closes its panel: give it a bank that reaches quest 2's range.
    if (auto* quiz = controller()->getComponent<MultipleChoice>(); quiz && quiz->choice.size() < 30) quiz->choice.resize(30);
    // The canvas and the panel on it are switched separately, so both are checked before and after
    // the delay.
    auto* activity = at("ActivityCanvas")->getComponent<Canvas>();
    EXPECT_FALSE(activity->enabled());
    qm->MultipleChoiceStart();
    EXPECT_TRUE(shown("Fade/WhiteScreen"));
    // The white screen is up at once but the panel waits for 1 s, which is when the fade is opaque
    // and covers the change.
    seconds(0.9);
    EXPECT_FALSE(shown("ActivityCanvas/MultipleChoicePanel"));
    seconds(0.2);
    EXPECT_TRUE(activity->enabled());
    EXPECT_TRUE(shown("ActivityCanvas/MultipleChoicePanel"));
    EXPECT_FALSE(shown("ActivityCanvas/LevelSelectionPanel"));
}

TEST_F(HudTest, GameOverWindowOpensAndClosesTheRatePanel) {
    startLevel(0);
    qm->GameOver();
    // The window opens with a delay, so time has to pass before its button can be clicked.
    seconds(3.1);
    click("Panels/GameOverWindow/Rate");
    EXPECT_TRUE(shown("Panels/RateUSOnFailed"));
    click("Panels/RateUSOnFailed/Close");
    EXPECT_FALSE(shown("Panels/RateUSOnFailed"));
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Lost);  // nothing counted the level as won
    EXPECT_EQ(store().getInt(keys::Quest), 0);
}

TEST_F(HudTest, ScriptedCameraSceneEndsInTheTaskBox) {
    startLevel(8);
    qm->waitForCutScene(2.0f);
    // The tag and the pause button change as soon as the scene begins; only the task box waits for
    // the full 2 s.
    EXPECT_EQ(at("Pupil")->tag(), "Nothing");
    EXPECT_FALSE(shown("HUD/PauseButton"));
    seconds(1.9);
    EXPECT_FALSE(shown("Panels/InfoBox"));
    seconds(0.2);
    EXPECT_TRUE(shown("Panels/InfoBox"));
    EXPECT_EQ(textOf("Panels/InfoBox"), quests->allQuests[8].statement);
}

TEST_F(HudTest, EatButtonMarksThePupil) {
    startLevel(0);
    qm->showEat();
    EXPECT_TRUE(shown("HUD/EatButton"));
    // showEat sets a flag on the pupil's input controller besides showing the button. After
    // hideEat only the button is checked.
    EXPECT_TRUE(at("Pupil")->getComponent<PlayerInputControllerC>()->eats);
    qm->hideEat();
    EXPECT_FALSE(shown("HUD/EatButton"));
}

TEST_F(HudTest, RegistryShowsOnlyTheChosenModelAndOnlyEverHidesTheJoystick) {
    // Picks the model with index 2 out of 0 to 3. It is set before startLevel so that the level
    // comes up with it.
    shared::count = 2;
    startLevel(8);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown("Pupil/Model" + std::to_string(i)), i == 2);
    auto* reg = controller()->getComponent<dogsactive>();
    EXPECT_EQ(reg->getActivePlayer(), at("Pupil"));
    EXPECT_EQ(reg->getActiveJoystick(), at("HUD/Joystick"));
    EXPECT_EQ(reg->getActiveCamera(), at("MainCamera"));
    reg->disableComponents();
    // disableComponents works with a delay: the joystick is still there after 0.45 s and gone
    // after 0.55 s.
    seconds(0.45);
    EXPECT_TRUE(shown("HUD/Joystick"));
    seconds(0.1);
    EXPECT_FALSE(shown("HUD/Joystick"));
    reg->enableComponents();
    // A full second is given so that a delayed return would be noticed, but enableComponents does
    // not bring the joystick back.
    seconds(1);
    EXPECT_FALSE(shown("HUD/Joystick"));
}

// ---- fade --------------------------------------------------------------------------------------

class FadeTest : public LevelTest {
protected:
    Image* screen() { return at("Fade/WhiteScreen")->getComponent<Image>(); }
    Fadeinout* fade() { return controller()->getComponent<Fadeinout>(); }
};

TEST_F(FadeTest, OpaqueAtOneSecondClearAndHiddenAtTwo) {
    startLevel(8);
    EXPECT_FALSE(shown("Fade/WhiteScreen"));
    // The alpha climbs for one second and falls for one second: 0.5 at 0.5 s, 1 at 1 s, 0.5 again
    // at 1.5 s. The object is hidden once 2 s have passed.
    fade()->Enter();
    EXPECT_TRUE(shown("Fade/WhiteScreen"));
    EXPECT_FLOAT_EQ(screen()->alpha(), 0);
    seconds(0.5);
    EXPECT_NEAR(screen()->alpha(), 0.5f, 0.02f);
    seconds(0.5);
    EXPECT_NEAR(screen()->alpha(), 1.0f, 0.02f);
    seconds(0.5);
    EXPECT_NEAR(screen()->alpha(), 0.5f, 0.03f);
    EXPECT_TRUE(shown("Fade/WhiteScreen"));
    seconds(0.55);
    EXPECT_FALSE(shown("Fade/WhiteScreen"));
}

TEST_F(FadeTest, AtTimeScaleZeroItStaysClearAndNeverEnds) {
    startLevel(8);
    // The fade in follows game time, which stands still at scale 0. The alpha stays at 0 and the
    // waits never end, so the screen object remains active although nothing of it can be seen.
    engine->time().setTimeScale(0);
    fade()->Enter();
    seconds(5);
    EXPECT_TRUE(shown("Fade/WhiteScreen"));
    EXPECT_FLOAT_EQ(screen()->alpha(), 0);
}

TEST_F(FadeTest, FadeOutRunsInRealTime) {
    startLevel(8);
    // Half speed separates the two clocks. The fade in takes 2 s of real time, the fade out ends
    // at 3 s, and the object is hidden only at 4 s.
    engine->time().setTimeScale(0.5f);
    fade()->Enter();
    seconds(2.0);  // 1 s of game time: opaque
    EXPECT_NEAR(screen()->alpha(), 1.0f, 0.02f);
    seconds(1.0);  // the fade out takes 1 s of real time
    EXPECT_NEAR(screen()->alpha(), 0.0f, 0.02f);
    EXPECT_TRUE(shown("Fade/WhiteScreen"));  // the last wait is game time: 2 s of real time
    seconds(1.05);
    EXPECT_FALSE(shown("Fade/WhiteScreen"));
}

// ---- bars --------------------------------------------------------------------------------------

TEST(HealthBarTest, BelowEightHundredthsTheBarIsEmpty) {
    // The fill is health / 200, and anything under 0.08 counts as empty: 16 gives exactly 0.08 and
    // is kept, while 15 would give 0.075 and becomes 0. Negative health gives 0 as well.
    const struct {
        float health;
        double fill;
    } cases[] = {{15, 0}, {16, 0.08}, {100, 0.5}, {200, 1}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) EXPECT_NEAR(NewHealthBarC::healthFill(c.health), c.fill, 1e-9) << c.health;
}

TEST_F(HudTest, BarsFindThePupilOnceTheTaskBoxTagsIt) {
    startLevel(0);
    auto* power = at("HUD/Healthbar/Power")->getComponent<Image>();
    auto* stamina = at("HUD/Healthbar/Stamina")->getComponent<Image>();
    // A value the bar would not show by itself here: it lasts while there is no pupil to read and
    // is overwritten once one is found.
    power->fillAmount = 0.3f;
    seconds(0.5);
    EXPECT_FLOAT_EQ(power->fillAmount, 0.3f);  // nobody is tagged "Player" yet
    // Startok tags the pupil "Player", which is what the bars look for. One frame later the
    // stamina of 40 out of 100 shows as 0.4.
    qm->Startok();
    at("Pupil")->getComponent<PlayerInputControllerC>()->stamina = 40;
    step(1);
    EXPECT_FLOAT_EQ(power->fillAmount, 1.0f);  // the celebration camera's time 100 / 100
    EXPECT_FLOAT_EQ(stamina->fillAmount, 0.4f);
}

}  // namespace
}  // namespace bb::test
