// The exercise rhythm game on a fixture panel: a bank of five sequences, the move
// buttons pressed through CheckButtonClick, classmates with the humanoid animations.
#include "activities/Exercise.h"
#include "activity_fixture.h"
#include "platform/anim/animator.h"

namespace bb::test {
namespace {

class ExerciseTest : public ActivityTest {
protected:
    ExerciseTest() {
        // The animators built below ask for the "humanoid" controller, so its files have to be in
        // the test's asset folder before build() runs.
        for (const char* f : {"data/anim/controllers/humanoid.json", "data/anim/clips/humanoid.json"})
            dir.write("assets/" + std::string(f), readRepoFile(f));
        build();
    }
    // A level of its own: the controller, the exercise and its panel, started.
    void build() {
        // A test may call this several times. The log is emptied first so that a loss from an
        // earlier round is not taken for this one's, and qm and ex are pointed at the new scene's
        // components.
        log.clear();
        Scene& s = engine->newScene("Level");
        GameObject* ctl = s.createObject("Controller");
        qm = ctl->addComponent<QuestManager>();
        ex = ctl->addComponent<Exercise>();
        ex->Panel = s.createObject("Panel");
        for (int k = 0; k < 3; ++k) ex->ShowValue[static_cast<size_t>(k)] = s.createObject("Move", ex->Panel.get())->addComponent<Text>();
        for (const char* move : {"Jump", "Clap", "Squat"}) ex->ExerciseButtons.push_back(s.createObject(move, ex->Panel.get()));
        ex->MissText = s.createObject("Misses", ex->Panel.get())->addComponent<Text>();
        ex->TimeFiller = s.createObject("Timer", ex->Panel.get())->addComponent<Image>();
        auto animated = [&](const char* name) {
            auto* a = s.createObject(name)->addComponent<Animator>();
            a->setController("humanoid");
            return Ref<Animator>(a);
        };
        ex->Anim = animated("Pupil");
        ex->KidAnim1 = animated("Kid1");
        ex->KidAnim2 = animated("Kid2");
        ex->KidAnim3 = animated("Kid3");
        ex->KidAnim4 = animated("Kid4");
        // The bank entries share the same three moves and differ only in the animation flag, so
        // Jump, Clap, Squat wins whichever entry is drawn. Entries 0 and 3 share a flag, as do 1
        // and 4.
        const char* flags[] = {"Ex1", "Ex2", "Dance", "Ex1", "Ex2"};
        for (int k = 0; k < 5; ++k) {
            auto& q = ex->choice[static_cast<size_t>(k)];
            q.First = "Jump";
            q.Second = "Clap";
            q.Third = "Squat";
            q.AnimationName = flags[k];
        }
        step(1);
        // Set after the first frame, so start has already run. The range 0 to 5 matches the five
        // entries above, with the upper end left out.
        ex->Setting(0, 5);
    }
    void turn(const char* a, const char* b, const char* c) {
        for (const char* m : {a, b, c}) ex->CheckButtonClick(m);
    }
    void wonTurn() { turn("Jump", "Clap", "Squat"); }
    // Only the second press is wrong, but the third is still needed: a turn is settled at its
    // third press, not at the first mistake.
    void lostTurn() { turn("Jump", "Jump", "Squat"); }
    Color labelColour(int i) { return ex->ShowValue[static_cast<size_t>(i)]->color; }

    Exercise* ex = nullptr;
};

TEST_F(ExerciseTest, ATurnShowsItsMovesInBlackAndPressesColourThem) {
    EXPECT_FALSE(ex->Panel->activeSelf());
    ex->PlayExercise();
    EXPECT_TRUE(ex->Panel->activeSelf());
    EXPECT_TRUE(ex->ExerciseButtons[0]->activeSelf());
    EXPECT_EQ(ex->ShowValue[0]->text, "Jump");
    EXPECT_EQ(ex->MissText->text, "3");
    EXPECT_EQ(labelColour(0), (Color{0, 0, 0, 1}));
    // The entry is drawn by the game, so the flag to look for is read through value and not
    // assumed.
    const std::string& flag = ex->choice[static_cast<size_t>(ex->value)].AnimationName;
    EXPECT_TRUE(ex->KidAnim1->getBool(flag));
    EXPECT_FALSE(ex->Anim->getBool(flag)) << "the pupil joins in only with a right press";

    ex->CheckButtonClick("Jump");
    EXPECT_EQ(labelColour(0), (Color{0, 1, 0, 1}));
    EXPECT_TRUE(ex->Anim->getBool(flag));
    ex->CheckButtonClick("Jump");
    EXPECT_EQ(labelColour(1), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(ex->Anim->getBool(flag)) << "a wrong second press stops the pupil";
    // This is wrong too, as Squat was due, yet two wrong presses in one turn cost a single lost
    // turn.
    ex->CheckButtonClick("Jump");
    EXPECT_EQ(ex->levelfail, 1);
    EXPECT_EQ(ex->Count, 0) << "a new turn";
}

TEST_F(ExerciseTest, FiveWonTurnsReportSuccessASecondAfterTheFifth) {
    ex->PlayExercise();
    // Turns follow one another with no time in between, so the fifth win is reached at once and
    // the second measured below starts from it.
    for (int k = 0; k < 4; ++k) wonTurn();
    EXPECT_EQ(ex->LevelSuccess, 4);
    EXPECT_TRUE(ex->TimeStart);
    wonTurn();
    EXPECT_FALSE(ex->TimeStart) << "the timer stops at the fifth";
    EXPECT_TRUE(ex->Anim->getBool("Win"));
    EXPECT_TRUE(ex->KidAnim4->getBool("Win"));
    seconds(0.95);
    EXPECT_FALSE(won());
    seconds(0.1);
    EXPECT_TRUE(won());
    EXPECT_FALSE(lost());
}

struct LostCase {
    const char* name;
    bool firstByTimeOut, secondByTimeOut;
};

TEST_F(ExerciseTest, TheSecondLostTurnOfEitherKindLosesTheLevel) {
    const LostCase cases[] = {{"two wrong turns", false, false},
                              {"a time-out, then a wrong turn", true, false},
                              {"a wrong turn, then a time-out", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        ex->PlayExercise();
        for (bool timeOut : {c.firstByTimeOut, c.secondByTimeOut}) {
            // Checked before each turn, so the second round proves that one lost turn, by time or
            // by press, does not end the level. The 5.05 s wait just passes the five seconds a
            // turn lasts.
            EXPECT_FALSE(lost());
            if (timeOut) seconds(5.05);
            else lostTurn();
        }
        EXPECT_TRUE(lost());
        EXPECT_EQ(ex->levelfail, 2);
        EXPECT_TRUE(ex->Anim->getBool("Lose"));
        EXPECT_TRUE(log.contains("Failed"));
    }
}

TEST_F(ExerciseTest, ATurnWithNoPressEndsAfterFiveSecondsOfBarTime) {
    ex->PlayExercise();
    seconds(4.9);
    EXPECT_EQ(ex->levelfail, 0);
    // After 4.9 of 5 s the bar holds 0.1 / 5 = 0.02. At 5.05 s the next turn has used 0.05 s,
    // which leaves 0.99, inside the tolerance below.
    EXPECT_NEAR(ex->TimeFiller->fillAmount, 0.02f, 0.01f);
    seconds(0.15);
    EXPECT_EQ(ex->levelfail, 1);
    EXPECT_NEAR(ex->TimeFiller->fillAmount, 1.0f, 0.02f) << "the next turn starts full";
}

TEST_F(ExerciseTest, TheThirdMissLosesWithLoseOnThePupilAndTheFirstTwoClassmates) {
    ex->PlayExercise();
    ex->Missed();
    ex->Missed();
    EXPECT_EQ(ex->MissText->text, "1");
    EXPECT_TRUE(ex->TimeStart) << "a miss starts the next turn";
    EXPECT_FALSE(lost());
    // The count starts at 3 and stands at 1 here, so this miss takes the last one.
    ex->Missed();
    EXPECT_TRUE(lost());
    EXPECT_TRUE(ex->Anim->getBool("Lose"));
    EXPECT_TRUE(ex->KidAnim1->getBool("Lose"));
    EXPECT_TRUE(ex->KidAnim2->getBool("Lose"));
    EXPECT_FALSE(ex->KidAnim3->getBool("Lose"));
    EXPECT_FALSE(ex->KidAnim4->getBool("Lose"));
}

TEST_F(ExerciseTest, NothingCountsAfterTheEnd) {
    ex->PlayExercise();
    lostTurn();
    lostTurn();
    ASSERT_TRUE(lost());
    // Emptied after the loss, so a Gameover line found at the end must come from the presses, the
    // miss or the six seconds that follow, which are longer than a full turn.
    log.clear();
    int turnsLost = ex->levelfail, misses = ex->Miss, presses = ex->Count;
    wonTurn();
    ex->Missed();
    seconds(6);
    EXPECT_EQ(ex->levelfail, turnsLost) << "not yet 0 / now 2: the timer stays stopped";
    EXPECT_EQ(ex->Miss, misses);
    EXPECT_EQ(ex->Count, presses);
    EXPECT_FALSE(log.contains("Gameover"));
}

TEST_F(ExerciseTest, ABankShorterThanTheRangeIsDrawnWithinIt) {
    // The range set in build() still runs to 5, so indices 2 to 4 no longer exist. The lost turn
    // below forces another draw, which must not repeat the message.
    ex->choice.resize(2);
    ex->PlayExercise();
    EXPECT_LT(ex->value, 2);
    EXPECT_EQ(logged("reaches past its bank of 2 entries"), 1u);
    lostTurn();
    EXPECT_EQ(logged("reaches past its bank"), 1u) << "said once";
}

}  // namespace
}  // namespace bb::test
