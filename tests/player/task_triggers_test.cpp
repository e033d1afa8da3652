// The pupil's school tasks in the level scene: the volumes it walks into and the
// task buttons, decided by the counts of books, chairs, doors and answers.
#include "activities/TouchObjects.h"
#include "levelplay/level_fixture.h"
#include "platform/kit/kit.h"
#include "platform/physics/physics.h"
#include "player/PlayerInputControllerC.h"

namespace bb::test {
namespace {

// Calls the pupil's trigger and button methods directly and reads the result from the quest
// manager, the HUD, the log and the objects switched on or off. A test calls start() to begin a
// level and fetch the controller, gives it the objects its task needs, then sends it into volumes
// with enter() and exit(). Tests that go through several cases call start() again for each, so
// that neither the outcome nor the controller is carried over.
class TaskTest : public LevelTest {
protected:
    void start(int quest) {
        startLevel(quest);
        pic = at("Pupil")->getComponent<PlayerInputControllerC>();
        ASSERT_NE(pic, nullptr);
    }
    // A trigger volume with a tag (or a name) walked into by the pupil.
    GameObject* volume(const std::string& name, const std::string& tag = "Untagged") {
        GameObject* g = engine->activeScene()->createObject(name);
        g->setTag(tag);
        auto* box = g->addComponent<BoxCollider>();
        box->isTrigger = true;
        return g;
    }
    // The collider goes straight to the controller's callback, so the volume needs no position and
    // no physics step, and one volume can be entered twice in a row without being left.
    void enter(GameObject* v) { pic->onTriggerEnter(*v->getComponent<BoxCollider>()); }
    void exit(GameObject* v) { pic->onTriggerExit(*v->getComponent<BoxCollider>()); }
    Ref<GameObject> made(const std::string& name) {
        GameObject* g = engine->activeScene()->createObject(name);
        // Starts hidden, so a later check that finds the object active shows that the task
        // switched it on.
        g->setActive(false);
        return Ref<GameObject>(g);
    }
    // A win is read after one more frame, while lost() reads the outcome as it stands. A test that
    // expects a loss therefore requires it by the time the trigger or button call has returned.
    bool won() { step(1); return qm->outcome() == QuestManager::Outcome::Won; }
    bool lost() { return qm->outcome() == QuestManager::Outcome::Lost; }

    PlayerInputControllerC* pic = nullptr;
};

TEST_F(TaskTest, ExactlyThreeBooksAtTheFrontTableWinAndAnyOtherCountLoses) {
    // One below, the exact count and one above, so a rule of "at least three" or "at most three"
    // would fail as well.
    for (int books : {2, 3, 4}) {
        SCOPED_TRACE(std::to_string(books) + " books");
        start(0);
        pic->collectbooks = made("CollectButton");
        pic->inhandbook = made("BookInHand");
        GameObject* back = volume("BackTableReach", "backtable1");
        enter(back);
        EXPECT_TRUE(pic->collectbooks->activeSelf());
        for (int i = 0; i < books; ++i) pic->CollectBooks();
        EXPECT_TRUE(pic->inhandbook->activeSelf());
        exit(back);
        EXPECT_FALSE(pic->collectbooks->activeSelf());
        // Capture starts just before the books are put down, so "success3" cannot come from the
        // collecting steps.
        LogCapture log;
        GameObject* front = volume("FrontTableDrop", "FrontTable");
        enter(front);
        EXPECT_FALSE(front->activeSelf());
        if (books == 3) {
            EXPECT_EQ(textOf("HUD/Notifier"), "Excellent..");
            EXPECT_TRUE(log.contains("success3"));
            EXPECT_TRUE(won());
            EXPECT_FALSE(pic->inhandbook->activeSelf());
        } else {
            // The wrong count is written and hidden in one step; the level is lost.
            EXPECT_EQ(textOf("HUD/Notifier"), "That's wrong Answer");
            EXPECT_FALSE(shown("HUD/Notifier"));
            EXPECT_TRUE(lost());
        }
    }
}

TEST_F(TaskTest, TheNinthBookLeavesTheCountAtEight) {
    start(0);
    // One press beyond the cap. The field is read directly, because no books are put down here to
    // show the count in another way.
    for (int i = 0; i < 9; ++i) pic->CollectBooks();
    EXPECT_EQ(pic->collectbook, 8);
}

TEST_F(TaskTest, ChairsDeliveredTwiceThreeAndFourTimes) {
    // With 2 chairs the delivery passes and the check loses; with 3 the check wins; with 4 the
    // last delivery already loses. In that last case checkWins is not read, as the loop moves on
    // before the check.
    struct Case {
        int deliveries;
        bool lostOnDelivery;
        bool checkWins;
    } cases[] = {{2, false, false}, {3, false, true}, {4, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deliveries) + " chairs");
        start(4);
        // Three places for dropped chairs, each hidden until a delivery fills it: delivery n shows
        // place n - 1.
        pic->dropedchairs = {made("Dropped0"), made("Dropped1"), made("Dropped2")};
        pic->inhandchair = made("ChairInHand");
        pic->checkresult = made("CheckResult");
        GameObject* drop = volume("ChairDropZone", "inhandchair");
        for (int i = 0; i < c.deliveries; ++i) {
            GameObject* outside = volume("OuterChair" + std::to_string(i), "outerchair");
            enter(outside);
            EXPECT_FALSE(outside->activeSelf());
            EXPECT_TRUE(pic->inhandchair->activeSelf());
            GameObject* second = volume("Another", "outerchair");
            enter(second);  // hands full: the second chair stays outside
            EXPECT_TRUE(second->activeSelf());
            enter(drop);
            EXPECT_FALSE(pic->inhandchair->activeSelf());
        }
        EXPECT_EQ(lost(), c.lostOnDelivery);
        // Four deliveries would index place 3 of a list of three, so the lost case has to leave
        // before the lines below.
        if (c.lostOnDelivery) continue;
        EXPECT_TRUE(pic->checkresult->activeSelf());
        EXPECT_TRUE(pic->dropedchairs[static_cast<size_t>(c.deliveries - 1)]->activeSelf());
        pic->MatchChairResult();
        if (c.checkWins)
            EXPECT_TRUE(won());
        else
            EXPECT_TRUE(lost());
    }
}

TEST_F(TaskTest, TheRightDoorWinsOnceAndAWrongDoorLoses) {
    start(3);
    LogCapture log;
    GameObject* right = volume("Room109Entry", "rightdoor");
    enter(right);
    // The second entry logs "success1" again, but "success2" and "success3" stay at one line each,
    // so the later stages run for the first entry only.
    enter(right);
    EXPECT_EQ(log.count("success1"), 2u);
    EXPECT_EQ(log.count("success2"), 1u);
    EXPECT_EQ(log.count("success3"), 1u);
    EXPECT_TRUE(won());

    // A new level, since the outcome of the first one is already decided.
    start(3);
    enter(volume("Room105Entry", "wrongdoor"));
    EXPECT_TRUE(lost());
}

TEST_F(TaskTest, TheCountingWalkOpensTheQuestionAndItsFourAnswersDecide) {
    for (int answer = 0; answer < 4; ++answer) {
        SCOPED_TRACE("answer " + std::to_string(answer));
        start(5);
        pic->countchildfinish = made("CountChildFinish");
        GameObject* question = engine->activeScene()->createObject("CountQuestion");
        question->setActive(false);
        // The controller holds the question by its Image, while showing it is a matter of the
        // object that carries the image; the test keeps that object to check it.
        pic->childcountques = question->addComponent<Image>();
        pic->trueAnsbtn = made("Tick");
        pic->wrongAnsbtn1 = made("Cross1");
        pic->wrongAnsbtn2 = made("Cross2");
        pic->wrongAnsbtn3 = made("Cross3");
        GameObject* counting = volume("CountChildren", "countchilds");
        enter(counting);
        EXPECT_FALSE(counting->activeSelf());
        EXPECT_TRUE(pic->countchildfinish->activeSelf());
        // Switched on by hand, so that finding it off afterwards is the work of the finish volume.
        controller()->getComponent<TouchObjects>()->setEnabled(true);
        GameObject* finish = volume("Finish", "countchildfinish");
        enter(finish);
        EXPECT_FALSE(finish->activeSelf());
        EXPECT_TRUE(question->activeSelf());
        EXPECT_FALSE(shown("HUD/Joystick"));
        EXPECT_FALSE(controller()->getComponent<TouchObjects>()->enabled());
        switch (answer) {
            case 0: pic->Rightanswer(); break;
            case 1: pic->Wronganswer1(); break;
            case 2: pic->Wronganswer2(); break;
            default: pic->Wronganswer(); break;
        }
        // Listed in the order of the switch above, so mark m has to be on exactly when m equals
        // the answer: answer 2 shows Cross2 and none of the other three. Wronganswer(), the one
        // without a number, belongs to Cross3.
        const Ref<GameObject> marks[] = {pic->trueAnsbtn, pic->wrongAnsbtn1, pic->wrongAnsbtn2, pic->wrongAnsbtn3};
        for (int m = 0; m < 4; ++m) EXPECT_EQ(marks[m]->activeSelf(), m == answer) << m;
        if (answer == 0)
            EXPECT_TRUE(won());
        else
            EXPECT_TRUE(lost());
    }
}

TEST_F(TaskTest, WaterKillsThePupilAndEndsTheLevelOnce) {
    start(0);
    auto* status = at("Pupil")->getComponent<CharacterStatus>();
    LogCapture log;
    // The volume keeps the "Untagged" tag, so it is the object's name that the controller goes by;
    // renaming it would make the test miss the water.
    GameObject* water = volume("WaterCollide");
    enter(water);
    enter(water);
    EXPECT_TRUE(status->dead);
    EXPECT_TRUE(lost());
    EXPECT_EQ(log.count("Gameover"), 1u);
}

TEST_F(TaskTest, MeatOutsideTheCollectionQuestIsDestroyedUncounted) {
    start(0);
    GameObject* meat = volume("Meat");
    // The Ref turns false once its object is destroyed, which the raw pointer cannot show; meat
    // must not be used after the step.
    Ref<GameObject> ref(meat);
    enter(meat);
    step(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Open);
}

TEST_F(TaskTest, TheLongSleepWinsAOneTargetQuestAfterFiveSecondsAndKeepsTheControls) {
    start(9);
    // The stored quest changes after the level began as 9 and before Sleep(), so whatever reads
    // the store from here on finds 15.
    store().setInt(keys::Quest, 15);
    pic->Sleep();
    EXPECT_FALSE(at("Pupil")->getComponent<CharacterMover>()->canControl);
    // The two waits bracket the five seconds: still open at 4.9, won by 5.1. The margin of 0.1 on
    // either side leaves room for the length of a frame.
    seconds(4.9);
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Open);
    seconds(0.2);
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Won);
    EXPECT_FALSE(at("Pupil")->getComponent<CharacterMover>()->canControl);  // not given back
}

}  // namespace
}  // namespace bb::test
