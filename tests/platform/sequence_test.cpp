// Timed sequences and invoke-by-name under the time scales the game uses.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "support/engine_fixture.h"

namespace bb {
namespace {

// Gives the tests sequences whose progress can be read from outside: each pushes a mark when it
// gets past a wait, so the order of marks is the order of resumption. Tests start them with
// startSequence and then step the engine frame by frame. Tick and Scaled are also registered by
// name, which is what lets invoke reach them, one as a plain call and one as a sequence to start.
// The until sequence depends on the flag, which a test sets itself.
class Waiter : public Behaviour {
public:
    std::vector<std::string> marks;
    bool flag = false;
    int ticks = 0;

    static void reflect(ClassBuilder<Waiter>& c) { c.op("Tick", &Waiter::Tick).op("Scaled", &Waiter::Scaled); }
    void Tick() { ++ticks; }

    Sequence Scaled() {
        marks.push_back("begin");
        co_await wait(2.0f);
        marks.push_back("after 2 s");
    }
    Sequence Realtime() {
        co_await waitRealtime(1.0f);
        marks.push_back("after 1 real s");
    }
    Sequence Frames() {
        co_await nextFrame();
        marks.push_back("frame 1");
        co_await nextFrame();
        marks.push_back("frame 2");
    }
    // The condition reads the flag through this, so it may be evaluated only while the behaviour
    // is alive.
    Sequence Until() {
        co_await waitUntil([this] { return flag; });
        marks.push_back("flag");
    }
    Sequence Inner() {
        co_await wait(0.5f);
        marks.push_back("inner");
    }
    // Waits on another sequence: the closing mark can come only after the inner one has run to its
    // end.
    Sequence Outer() {
        marks.push_back("outer begins");
        co_await Inner();
        marks.push_back("outer ends");
    }
    // A cut-scene: two shots, then the closing step that hands the controls back.
    Sequence CutScene() {
        marks.push_back("shot 1");
        co_await wait(3.0f);
        marks.push_back("shot 2");
        co_await nextFrame();
        co_await waitRealtime(3.0f);
        marks.push_back("controls back");
    }
    Sequence Failing(Ref<GameObject> target) {
        co_await wait(0.1f);
        marks.push_back(target->name());  // destroyed meanwhile: the Ref throws
    }
    // Adds a level of nesting, so an error thrown in the inner sequence has to pass through this
    // one and the log can name both.
    Sequence Nests(Ref<GameObject> target) { co_await Failing(target); }
    // The tag is taken by value because a coroutine keeps its parameters in its own frame. A
    // reference to the caller's temporary string would dangle after the first wait.
    Sequence Forever(std::string tag) {
        for (;;) {
            co_await wait(0.1f);
            marks.push_back(tag);
        }
    }
};

struct Registered {
    Registered() { ClassRegistry::get().add<Waiter>("Waiter"); }
};

class SequenceTest : public test::EngineTest {
protected:
    SequenceTest() {
        // A function-local static is built once per process, while the fixture is built anew for
        // each test, so the class is registered a single time.
        static Registered once;
        waiter = engine->newScene("T").createObject("w")->addComponent<Waiter>();
        step();
    }
    Waiter* waiter;
};

struct ScaleCase {
    float scale;
    double realSeconds;  // run this long
    bool done;           // the 2 s scaled wait is over
};

// The expected result is real time times scale against 2 s: 3.9 s at 0.5 gives 1.95, not yet over,
// and 4.1 s gives 2.05, over. At 0.001, 100 s amount to only 0.1.
TEST_F(SequenceTest, ScaledWaitFollowsTheTimeScale) {
    const ScaleCase cases[] = {
        {1.0f, 1.9, false}, {1.0f, 2.05, true}, {0.5f, 3.9, false}, {0.5f, 4.1, true},
        {0.0f, 100.0, false}, {0.001f, 100.0, false},
    };
    for (const auto& c : cases) {
        Waiter* w = engine->activeScene()->createObject("x")->addComponent<Waiter>();
        engine->time().setTimeScale(c.scale);
        w->startSequence(w->Scaled());
        EXPECT_EQ(w->marks, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
        // Frames are a sixtieth of a second; the half rounds to the nearest whole frame, because
        // the cast alone would cut off a product that lands just below it.
        int frames = static_cast<int>(c.realSeconds * 60.0 + 0.5);
        step(frames);
        EXPECT_EQ(w->marks.size() == 2, c.done) << "scale " << c.scale << " after " << c.realSeconds << " s";
        // The marks are read before this point, since the behaviour goes with its object. The
        // scale is then put back and a frame run before the next case starts.
        engine->destroy(&w->gameObject());
        engine->time().setTimeScale(1);
        step();
    }
}

TEST_F(SequenceTest, AtAThousandthAWaitLastsAThousandTimesLonger) {
    engine->time().setTimeScale(0.001f);
    waiter->startSequence(waiter->Scaled());
    step(7960, 0.25);  // 1,990 real seconds = 1.99 scaled
    EXPECT_EQ(waiter->marks.size(), 1u);
    // Adds 20 real seconds, which makes 2,010 in all, or 2.01 scaled: just past the wait.
    step(80, 0.25);
    EXPECT_EQ(waiter->marks.size(), 2u);
}

TEST_F(SequenceTest, RealtimeWaitIgnoresTheScale) {
    engine->time().setTimeScale(0);
    waiter->startSequence(waiter->Realtime());
    // 59 frames are 0.983 s and two more make 1.017 s, so the wait has to end between the two
    // checks although scaled time stands still.
    step(59);
    EXPECT_TRUE(waiter->marks.empty());
    step(2);
    EXPECT_EQ(waiter->marks, std::vector<std::string>{"after 1 real s"});
}

TEST_F(SequenceTest, FramesUntilAndNesting) {
    waiter->startSequence(waiter->Frames());
    waiter->startSequence(waiter->Until());
    // Started last but marked first: it runs to its first wait inside startSequence, while the
    // other two suspend before they mark anything.
    waiter->startSequence(waiter->Outer());
    step();
    EXPECT_EQ(waiter->marks, (std::vector<std::string>{"outer begins", "frame 1"}));
    waiter->flag = true;
    // Both sequences are due in this frame, and they resume in the order they were started.
    step();
    EXPECT_EQ(waiter->marks, (std::vector<std::string>{"outer begins", "frame 1", "frame 2", "flag"}));
    // The inner wait of 0.5 s is 30 frames, two of which have already passed, so both it and the
    // outer sequence finish here.
    step(30);
    EXPECT_EQ(waiter->marks.back(), "outer ends");
    EXPECT_EQ(waiter->marks[waiter->marks.size() - 2], "inner");
    EXPECT_EQ(waiter->runningSequences(), 0u);
}

TEST_F(SequenceTest, EndingRunsTheRemainingStepsAtOnceStoppingRunsNoneOfThem) {
    // A second behaviour on the same object, so that one copy of the cut-scene can be ended and
    // the other stopped under equal conditions.
    Waiter* other = waiter->gameObject().addComponent<Waiter>();
    SequenceId ended = waiter->startSequence(waiter->CutScene());
    SequenceId stopped = other->startSequence(other->CutScene());
    // Ten frames are a sixth of a second, so both copies are still inside the first 3 s wait.
    step(10);
    waiter->endSequence(ended);
    other->stopSequence(stopped);
    // One frame is enough for the ended copy to pass its scaled wait, its frame wait and its
    // real-time wait together.
    step(1);
    EXPECT_EQ(waiter->marks, (std::vector<std::string>{"shot 1", "shot 2", "controls back"}));
    EXPECT_EQ(other->marks, (std::vector<std::string>{"shot 1"}));
    EXPECT_EQ(engine->sequences().liveCount(), 0u);
}

// Ending skips waits on time but not waits on a condition. A sequence that never finishes by
// itself would go on for good when ended, so the scheduler counts its steps and stops it at a
// limit.
TEST_F(SequenceTest, AnEndedSequenceStillWaitsForItsConditionAndALoopIsStoppedAtItsLimit) {
    SequenceId until = waiter->startSequence(waiter->Until());
    waiter->endSequence(until);
    step(3);
    EXPECT_EQ(waiter->runningSequences(), 1u) << "a condition is on the world, not on time";
    waiter->flag = true;
    step(1);
    EXPECT_EQ(waiter->marks, (std::vector<std::string>{"flag"}));

    LogCapture log;
    SequenceId forever = waiter->startSequence(waiter->Forever("tick"));
    waiter->endSequence(forever);
    step(1);
    EXPECT_EQ(waiter->runningSequences(), 0u);
    // One step after the wait it was in, then one per wait passed.
    EXPECT_EQ(std::count(waiter->marks.begin(), waiter->marks.end(), "tick"), SequenceScheduler::kMaxEndingSteps + 1);
    EXPECT_TRUE(log.contains("sequence \"Forever\" of Waiter on \"w\" stopped: it was asked to end but kept waiting "
                             "past its step limit"));
}

TEST_F(SequenceTest, ASequenceStoppedByAnErrorNamesItselfItsOwnerAndItsObject) {
    GameObject* parent = engine->activeScene()->createObject("Canvas");
    // With a parent, the log has to give the path Canvas/w and not just the object's own name.
    waiter->gameObject().setParent(parent);
    GameObject* target = engine->activeScene()->createObject("Lamp");
    LogCapture log;
    waiter->startSequence(waiter->Failing(Ref<GameObject>(target)));
    waiter->startSequence(waiter->Nests(Ref<GameObject>(target)));
    // Destroyed while both sequences are in their 0.1 s wait; the ten frames below, 0.167 s, carry
    // them past it to the use of the dead reference.
    engine->destroy(target);
    step(10);
    EXPECT_EQ(waiter->runningSequences(), 0u);
    const auto& lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 tests for a prefix, so the wording of the error after it
    // stays free.
    EXPECT_EQ(lines[0].rfind("sequence \"Failing\" of Waiter on \"Canvas/w\" stopped: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("sequence \"Failing\" (in \"Nests\") of Waiter on \"Canvas/w\" stopped: ", 0), 0u)
        << lines[1];
}

TEST_F(SequenceTest, DestroyingTheOwnerMidWaitEndsItsSequences) {
    waiter->startSequence(waiter->Forever("a"));
    waiter->startSequence(waiter->Outer());
    // At 0.117 s the loop is in its second wait and the other is inside its nested sequence. That
    // nested one is not counted separately, hence 2 and not 3.
    step(7);
    size_t before = engine->sequences().liveCount();
    EXPECT_EQ(before, 2u);
    engine->destroy(&waiter->gameObject());
    step(30);  // under the sanitizers, any touch of the freed behaviour fails here
    EXPECT_EQ(engine->sequences().liveCount(), 0u);
}

// Disabling leaves sequences running, so the marks still grow; deactivating the object stops them
// for good, not just until it is active again.
TEST_F(SequenceTest, DeactivatingStopsSequencesButDisablingDoesNot) {
    waiter->startSequence(waiter->Forever("x"));
    waiter->setEnabled(false);
    step(12);
    EXPECT_FALSE(waiter->marks.empty());
    waiter->gameObject().setActive(false);
    size_t n = waiter->marks.size();
    step(30);
    EXPECT_EQ(waiter->marks.size(), n);
    EXPECT_EQ(engine->sequences().liveCount(), 0u);
}

TEST_F(SequenceTest, OnlyTheSequencesRunningWhenTheyWereStoppedStayStopped) {
    auto count = [&](const std::string& tag) { return std::count(waiter->marks.begin(), waiter->marks.end(), tag); };
    waiter->startSequence(waiter->Forever("old"));
    step(12);
    ASSERT_GT(count("old"), 0);
    waiter->stopAllSequences();
    EXPECT_EQ(waiter->runningSequences(), 0u);
    waiter->startSequence(waiter->Forever("new"));
    EXPECT_EQ(waiter->runningSequences(), 1u);
    // Taken after the new sequence has started, so any later growth would mean that a stopped one
    // had come back.
    const auto old = count("old");
    step(30);
    EXPECT_EQ(count("old"), old);
    EXPECT_GT(count("new"), 0);
    // Off and on again: what ran before stays stopped, what starts now runs.
    waiter->gameObject().setActive(false);
    waiter->gameObject().setActive(true);
    waiter->startSequence(waiter->Forever("again"));
    // The same check for deactivation: its count must stay fixed although the object is active
    // again and another sequence is running on it.
    const auto before = count("new");
    step(30);
    EXPECT_EQ(count("new"), before);
    EXPECT_GT(count("again"), 0);
    EXPECT_EQ(engine->sequences().liveCount(), 1u);
    EXPECT_EQ(waiter->runningSequences(), 1u);
}

// Starts 5 in each of 120 frames, 600 in all, while earlier ones finish, so starting and removing
// overlap constantly.
TEST_F(SequenceTest, SeveralSideBySideAndHundredsStartedEveryFrame) {
    for (int f = 0; f < 120; ++f) {
        for (int k = 0; k < 5; ++k) waiter->startSequence(waiter->Inner());
        step();
    }
    // Each lasts 0.5 s: about 30 frames' worth are alive at once.
    EXPECT_NEAR(static_cast<double>(engine->sequences().liveCount()), 150.0, 10.0);
    // More than the 30 frames the last batch needs, so none may be left, and the 600 marks show
    // that none was lost.
    step(40);
    EXPECT_EQ(engine->sequences().liveCount(), 0u);
    EXPECT_EQ(waiter->marks.size(), 600u);
}

TEST_F(SequenceTest, InvokeOnceRepeatAndCancel) {
    waiter->invoke("Tick", 0.5f);
    // 29 frames are 0.483 s, just short of the delay; two more reach 0.517 s.
    step(29);
    EXPECT_EQ(waiter->ticks, 0);
    step(2);
    EXPECT_EQ(waiter->ticks, 1);
    EXPECT_FALSE(waiter->isInvoking("Tick"));

    waiter->invokeRepeating("Tick", 0.1f, 0.25f);
    step(60);  // fires at 0.1, 0.35, 0.6, 0.85
    // One call from the single invoke above plus four repeats. The next repeat would come at 1.1
    // s, after the 60 frames, and the cancel below prevents it.
    EXPECT_EQ(waiter->ticks, 5);
    waiter->cancelInvoke("Tick");
    step(60);
    EXPECT_EQ(waiter->ticks, 5);
}

TEST_F(SequenceTest, InvokeOfASequenceOperationStartsIt) {
    // No delay still means the next step, not this call; the sequence then runs as far as its own
    // 2 s wait.
    waiter->invoke("Scaled", 0);
    step();
    EXPECT_EQ(waiter->marks, std::vector<std::string>{"begin"});
}

TEST_F(SequenceTest, InvokeOfAnUnknownNameIsRefusedWithALogLine) {
    LogCapture log;
    waiter->invoke("Tock", 1.0f);
    EXPECT_TRUE(log.contains("invoke: Waiter has no operation \"Tock\"")) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_FALSE(waiter->isInvoking("Tock"));
}

TEST_F(SequenceTest, InvokesStopWithTheirOwner) {
    waiter->invokeRepeating("Tick", 0.1f, 0.1f);
    step(10);
    engine->destroy(&waiter->gameObject());
    step(30);  // no call on freed memory (sanitizers)
    SUCCEED();
}

TEST_F(SequenceTest, FixedStepsFollowScaledTime) {
    struct Counter : Behaviour {
        int fixed = 0;
        void fixedUpdate() override { ++fixed; }
    };
    auto* c = engine->activeScene()->createObject("c")->addComponent<Counter>();
    step();
    // Steps taken while the object was settling in do not count, so the next 60 frames give
    // exactly one second at 50 steps a second.
    c->fixed = 0;
    step(60);
    EXPECT_EQ(c->fixed, 50);
    engine->time().setTimeScale(0);
    step(600);
    EXPECT_EQ(c->fixed, 50);
    // At a thousandth, one fixed step per 20 s of real time (1,200 frames).
    engine->time().setTimeScale(0.001f);
    // Scaled time left over from before puts the next fixed step at an unknown distance. This loop
    // runs up to that step, so that the one below measures a whole interval; both are bounded in
    // case no step comes.
    int guard = 0;
    while (c->fixed == 50 && guard++ < 2000) step();
    ASSERT_EQ(c->fixed, 51);
    int frames = 0;
    while (c->fixed == 51 && frames < 2000) {
        step();
        ++frames;
    }
    // Each frame adds 1/60 * 0.001 s of scaled time, so a fixed step of 0.02 s takes 1,200 frames;
    // one frame either way allows for rounding.
    EXPECT_NEAR(frames, 1200, 1);
}

}  // namespace
}  // namespace bb
