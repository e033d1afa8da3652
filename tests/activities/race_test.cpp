// The running race on a straight fixture track: the pupil, a classmate on two
// waypoints, the finish volume; crossings are sent to the runners as trigger contacts.
#include "activities/KidRunning.h"
#include "activities/PointWalker.h"
#include "activities/Running.h"
#include "activity_fixture.h"
#include "levelplay/NextActivate.h"
#include "platform/physics/colliders.h"

namespace bb::test {
namespace {

// Plays the running race through the runners' own calls and checks who may run, how far, and who
// wins. The fixture lays the track along z, so a test reads progress as z alone. Taps go in
// through Left and Right, a full race begins with Setting, and a crossing is a direct
// onTriggerEnter with the waypoint or finish collider, so the order of those calls decides who is
// first. Results come back through won, lost and the captured log.
class RaceTest : public ActivityTest {
protected:
    RaceTest() {
        Scene& s = engine->newScene("Level");
        qm = s.createObject("Controller")->addComponent<QuestManager>();
        GameObject* pupil = s.createObject("Pupil");
        race = pupil->addComponent<Running>();
        race->Hero = pupil;
        finishObj = s.createObject("Finish");
        finishObj->setTag("FinalNextPoint");
        finishObj->transform().setPosition({0, 0, 20});
        finish = finishObj->addComponent<BoxCollider>();
        finish->isTrigger = true;
        race->Target = finishObj;
        race->LeftButton = s.createObject("Left");
        race->RightButton = s.createObject("Right");
        for (int k = 0; k < 4; ++k) race->CountText.push_back(s.createObject("Sign" + std::to_string(k)));

        GameObject* kidObj = s.createObject("Kid");
        kidObj->transform().setPosition({2, 0, 0});
        kid = kidObj->addComponent<KidRunning>();
        kid->Hero = pupil;
        GameObject* mid = s.createObject("Halfway");
        mid->setTag("NextPoint");
        mid->transform().setPosition({2, 0, 10});
        waypoint = mid->addComponent<BoxCollider>();
        waypoint->isTrigger = true;
        // The classmate takes its next goal from the waypoint it touches, so its route is Halfway
        // at z 10 and then Finish at z 20.
        mid->addComponent<NextActivate>()->Target = finishObj;
        kid->Target = mid;
        race->Kid1 = kidObj;
        // The frame runs only after all references are set; the first test expects the buttons and
        // the last sign to be hidden from here on.
        step(1);
    }
    float travelled() const { return race->transform().position().z; }

    Running* race = nullptr;
    KidRunning* kid = nullptr;
    GameObject* finishObj = nullptr;
    BoxCollider* finish = nullptr;
    BoxCollider* waypoint = nullptr;
};

TEST_F(RaceTest, TheStartSignShowsForASecondAndThenTheClassmatesRun) {
    EXPECT_FALSE(race->LeftButton->activeSelf());
    EXPECT_FALSE(race->CountText[3]->activeSelf());
    race->Setting();
    seconds(1.05);
    EXPECT_TRUE(race->CountText[3]->activeSelf());
    EXPECT_FALSE(race->CountText[0]->activeSelf());
    EXPECT_FALSE(kid->moving);
    seconds(1.0);
    EXPECT_FALSE(race->CountText[3]->activeSelf());
    EXPECT_TRUE(kid->moving);
    EXPECT_TRUE(race->LeftButton->activeSelf() && race->RightButton->activeSelf());
    EXPECT_FLOAT_EQ(race->RightButton->transform().localScale().x, Running::kDueScale);
    seconds(0.5);
    // The classmate set off about two seconds after Setting and this is 2.55 seconds after it:
    // 0.55 s at 10 units a second is 5.5, still short of the waypoint at 10.
    EXPECT_NEAR(kid->transform().position().z, 5.5f, 0.2f) << "a classmate runs 10 units a second";
}

struct TapCase {
    const char* name;
    const char* taps;  // L and R, a frame apart
    float seconds;     // of running they buy, at 2 units a second
    bool leftDue;      // Run afterwards: the left button is due next
};

TEST_F(RaceTest, OnlyAlternatingTapsStartingOnTheRightBuyASecondEach) {
    const TapCase cases[] = {
        {"a first tap on the left does nothing", "L", 0, false},
        {"right, right, right gives one second", "RRR", 1, true},
        {"left after right is a second tap", "RL", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one runner. "RRR" leaves Run true, and without this reset the next case
        // would start with the left button due.
        race->transform().setPosition({0, 0, 0});
        race->Run = false;
        race->AllowRun = false;
        for (const char* t = c.taps; *t; ++t) {
            if (*t == 'L') race->Left();
            else race->Right();
            step(1);
        }
        // Three seconds outlast even two budgets added together, so "RL" would show 4 units if
        // taps added up; 2 are expected.
        seconds(3);
        // Two taps a frame apart restart the one-second budget, they do not add to it.
        EXPECT_NEAR(travelled(), c.seconds * 2.0f, 0.1f);
        EXPECT_EQ(race->Run, c.leftDue);
    }
}

// Right starts a second at 0, Left restarts it at 0.5, so the run ends at 1.5 s and covers 3
// units; adding the two seconds would give 4.
TEST_F(RaceTest, ATapWhileRunningRestartsTheSecond) {
    race->Right();
    seconds(0.5);
    race->Left();
    seconds(2);
    EXPECT_NEAR(travelled(), 1.5f * 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(race->LeftButton->transform().localScale().x, Running::kDoneScale);
    EXPECT_FLOAT_EQ(race->RightButton->transform().localScale().x, Running::kDueScale);
}

TEST_F(RaceTest, APupilFirstOverTheLineWinsASecondLater) {
    race->Setting();
    seconds(2.05);
    race->onTriggerEnter(*finish);
    EXPECT_FALSE(race->LeftButton->activeSelf());
    seconds(0.95);
    EXPECT_FALSE(won());
    seconds(0.1);
    EXPECT_TRUE(won());
    race->onTriggerEnter(*finish);  // across the line again
    seconds(2);
    EXPECT_EQ(log.count("Success (GameObject)"), 1u);
    EXPECT_EQ(log.count("Check"), 1u);
}

TEST_F(RaceTest, AClassmateFirstOverTheLineLosesTheRaceWhenThePupilArrives) {
    race->Setting();
    seconds(2.05);
    kid->onTriggerEnter(*waypoint);
    EXPECT_EQ(kid->Target.get(), finishObj) << "the waypoint hands on the finish";
    kid->onTriggerEnter(*finish);
    EXPECT_FALSE(kid->moving);
    // The classmate's arrival is kept as an entry in Positions, and the pupil's later crossing is
    // judged a loss with that entry present.
    ASSERT_EQ(race->Positions.size(), 1u);
    seconds(3);
    EXPECT_FALSE(lost()) << "a classmate's arrival judges nothing";
    race->onTriggerEnter(*finish);
    EXPECT_TRUE(log.contains("Failed"));
    seconds(0.95);
    EXPECT_FALSE(lost());
    seconds(0.1);
    EXPECT_TRUE(lost());
    EXPECT_FALSE(won());
}

TEST_F(RaceTest, AWaypointWithoutATargetLeavesTheRunnersWay) {
    GameObject* empty = engine->activeScene()->createObject("Empty");
    empty->setTag("NextPoint");
    empty->addComponent<NextActivate>();
    auto* volume = empty->addComponent<BoxCollider>();
    // The new waypoint's NextActivate is left without a Target; touching it must not replace the
    // classmate's goal with nothing.
    Ref<GameObject> before = kid->Target;
    kid->onTriggerEnter(*volume);
    EXPECT_EQ(kid->Target.get(), before.get());
}

TEST_F(RaceTest, AWalkerStopsAtTheFinishEvenWithoutItsCutScene) {
    GameObject* walkerObj = engine->activeScene()->createObject("Walker");
    auto* walker = walkerObj->addComponent<PointWalker>();
    walker->Target = finishObj;
    walker->moving = true;
    step(1);
    seconds(0.5);
    // Half a second at 10 units a second; the 0.2 allowed is 0.02 s of walking.
    EXPECT_NEAR(walkerObj->transform().position().z, 5.0f, 0.2f);
    walker->onTriggerEnter(*finish);
    EXPECT_FALSE(walker->moving);
    EXPECT_EQ(logged("no ClassSelectionCutScene"), 1u);
}

}  // namespace
}  // namespace bb::test
