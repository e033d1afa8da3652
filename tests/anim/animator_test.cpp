// The animation state machine: flags to states, layers, blends, swaps, bad names.
#include <string>
#include <vector>

#include "anim/anim_fixture.h"
#include "platform/log.h"

namespace bb::test {
namespace {

using AnimatorTest = AnimTest;

// Drives an animator on a small rig through flags, numbers, layer weights, direct jumps and
// controller swaps, then checks state names, part angles and log lines. A test changes inputs on
// the component, lets step run some frames, and reads the pose back through turn and lift. Flag
// changes are given frames to take effect, whereas crossFade, setController and switching back on
// show in the getters at once. The rows of this struct feed the flag test, where the list order is
// the order in which flags are set.
struct FlagCase {
    const char* what;
    std::vector<std::pair<const char*, bool>> flags;
    float speed;
    const char* expected;
};

TEST_F(AnimatorTest, FlagsLeadToTheirStates) {
    // The two rows with both flags set them in opposite order and still end in "Win", so the order
    // of the controller's transitions decides, not the order of the calls.
    const FlagCase cases[] = {
        {"nothing set stays in the start state", {}, 0, "Idle"},
        {"run flag runs", {{"run", true}}, 0, "Run"},
        {"speed above the threshold runs", {}, 3, "Run"},
        {"speed below the threshold idles", {}, 1, "Idle"},
        {"any-state flag wins from idle", {{"Celeb", true}}, 0, "Wave"},
        {"an earlier any-state transition takes over", {{"Celeb", true}, {"Win", true}}, 0, "Win"},
        {"a later one waits while the first flag holds", {{"Win", true}, {"Celeb", true}}, 0, "Win"},
        {"a cleared flag returns", {{"Celeb", true}, {"Celeb", false}}, 0, "Idle"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh rig for each row keeps flags and state from leaking into the next one;
        // addAnimator works on model, so this must come first.
        model = buildHumanoidRig(*scene, c.what);
        Animator* a = addAnimator();
        a->setFloat("Speed", c.speed);
        step(1);
        for (auto& [flag, on] : c.flags) {
            a->setBool(flag, on);
            // Frames between two changes let the machine react to the first. Without them "Celeb"
            // on and off again would end in "Idle" without ever having left it.
            step(2);
        }
        step(3);
        EXPECT_EQ(a->currentState(), c.expected);
    }
}

TEST_F(AnimatorTest, StatesMoveTheirPartsAndLeaveTheRestAtRest) {
    Animator* a = addAnimator();
    a->setBool("run", true);
    step(2);
    EXPECT_NEAR(turn(rig::LegL).x, 30, 0.01);
    EXPECT_NEAR(turn(rig::ArmR).z, 0, 0.01);  // bound by Idle and Wave: back at rest
    a->setBool("run", false);
    a->setBool("Celeb", true);
    step(2);
    EXPECT_NEAR(turn(rig::ArmR).z, 90, 0.01);
    // Only Run turned this leg, so after the switch it must return to rest instead of keeping its
    // 30 degrees.
    EXPECT_NEAR(turn(rig::LegL).x, 0, 0.01);
}

TEST_F(AnimatorTest, LayerWeightMixesTheUpperLayerOverTheBase) {
    Animator* a = addAnimator();
    int upper = a->getLayerIndex("UperBody");
    ASSERT_EQ(upper, 1);
    // The upper layer holds the arm at 90 degrees and the base at 0, so a weight of 0.5 gives 45.
    const std::pair<float, float> cases[] = {{0, 0}, {0.5f, 45}, {1, 90}};
    for (auto [weight, armZ] : cases) {
        a->setLayerWeight(upper, weight);
        step(1);
        EXPECT_NEAR(turn(rig::ArmR).z, armZ, 0.05) << "weight " << weight;
        EXPECT_FLOAT_EQ(a->getLayerWeight(upper), weight);
    }
    a->setLayerWeight(0, 0.2f);  // the base layer always counts fully
    EXPECT_FLOAT_EQ(a->getLayerWeight(0), 1);
}

TEST_F(AnimatorTest, CrossFadeBlendsSoftlyOverItsTime) {
    Animator* a = addAnimator();
    step(1);
    a->crossFade("Wave", 0.4f);
    EXPECT_TRUE(a->isInTransition());
    // The target counts as the current state from the call on, while the pose is still blending.
    EXPECT_EQ(a->currentState(), "Wave");
    // The hips are moved by Wave alone, so their lift is the blend weight.
    step(5, 0.02);  // 0.1 s of 0.4: eased 3(.25)^2 - 2(.25)^3 = 0.15625
    EXPECT_NEAR(lift(), 0.15625, 1e-3);
    // Ten frames make 0.2 s of 0.4, and the ease gives 3(.5)^2 - 2(.5)^3 = 0.5.
    step(5, 0.02);  // half way
    EXPECT_NEAR(lift(), 0.5, 1e-3);
    EXPECT_NEAR(turn(rig::ArmR).z, 45, 0.05);
    step(10, 0.02);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_NEAR(lift(), 1, 1e-4);
    EXPECT_NEAR(turn(rig::ArmR).z, 90, 0.01);
    a->crossFade("Wave", 0.4f);  // already there: nothing starts
    EXPECT_FALSE(a->isInTransition());
}

TEST_F(AnimatorTest, ClipEndLeadsOnAndPlayJumpsAtOnce) {
    Animator* a = addAnimator();
    step(1);
    a->play("Kick");
    step(1, 0.02);
    EXPECT_EQ(a->currentState(), "Kick");
    EXPECT_NEAR(turn(rig::LegL).x, -60, 0.01);
    // With the frame above this is 31 x 0.02 = 0.62 s, and no flag is needed to leave the state.
    step(30, 0.02);  // past its 0.5 s
    EXPECT_EQ(a->currentState(), "Idle");
}

TEST_F(AnimatorTest, SwitchingOnStartsOverFromTheStartState) {
    Animator* a = addAnimator();
    a->setBool("Celeb", true);
    step(3);
    ASSERT_EQ(a->currentState(), "Wave");
    a->setEnabled(false);
    step(1);
    a->setEnabled(true);
    EXPECT_EQ(a->currentState(), "Idle");
    // A flag that survived the restart would send the machine straight back to "Wave".
    EXPECT_FALSE(a->getBool("Celeb"));
    EXPECT_FLOAT_EQ(a->stateTime(), 0);
    // The same through the object's activation.
    a->setBool("Celeb", true);
    step(3);
    // Off and on without a frame between: the reset hangs on the activation itself, not on an
    // update seen while inactive.
    model->setActive(false);
    model->setActive(true);
    EXPECT_EQ(a->currentState(), "Idle");
}

TEST_F(AnimatorTest, ControllerSwapAtRunTimeRebindsAndKeepsSharedFlags) {
    Animator* a = addAnimator();
    a->setBool("run", true);
    step(2);
    ASSERT_EQ(a->currentState(), "Run");
    a->setController("horse");
    EXPECT_EQ(a->runtimeController()->name, "horse");
    EXPECT_TRUE(a->getBool("run"));  // known to both machines
    step(2);
    EXPECT_EQ(a->currentState(), "Trot");
    a->setBool("Gallop", true);  // only the new one has it
    EXPECT_TRUE(a->getBool("Gallop"));
    // A controller that does not exist leaves the model as it was.
    LogCapture log;
    a->setController("no-such-machine");
    EXPECT_EQ(a->runtimeController()->name, "horse");
    EXPECT_EQ(linesWith(log, "no animation controller \"no-such-machine\""), 1u);
}

TEST_F(AnimatorTest, UnknownFlagsStatesAndLayersAreLoggedOncePerName) {
    LogCapture log;
    Animator* a = addAnimator();
    // A second model sharing the controller reports nothing new.
    GameObject* other = buildHumanoidRig(*scene, "Classmate");
    auto* b = other->addComponent<Animator>();
    b->setController("test");
    // Two models times three rounds make six tries per call, yet each name may give one line only.
    for (Animator* x : {a, b})
        for (int i = 0; i < 3; ++i) {
            x->setBool("Celebb", true);
            x->play("Dancing");
            x->crossFade("Dancing", 0.2f);
            // The lookup of an unknown layer feeds setLayerWeight directly, so its result must be
            // harmless there.
            x->setLayerWeight(x->getLayerIndex("Arms"), 1);
            x->setFloat("run", 2);  // a flag is not a number
        }
    step(2);
    EXPECT_EQ(linesWith(log, "no flag \"Celebb\""), 1u);
    EXPECT_EQ(linesWith(log, "no state \"Dancing\""), 1u);
    EXPECT_EQ(linesWith(log, "no layer \"Arms\""), 1u);
    EXPECT_EQ(linesWith(log, "no number \"run\""), 1u);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_FALSE(a->getBool("run"));
}

TEST_F(AnimatorTest, ModelWithoutControllerIgnoresEverything) {
    auto* a = model->addComponent<Animator>();
    a->setBool("run", true);
    a->play("Idle");
    a->setLayerWeight(1, 1);
    step(2);
    EXPECT_EQ(a->currentState(), "");
    EXPECT_EQ(a->layerCount(), 0);
}

TEST_F(AnimatorTest, SpeedAndTimeScaleDriveTheClock) {
    Animator* a = addAnimator();
    step(1);
    a->play("Kick");
    a->speed = 2;
    // Ten frames of 0.02 s at speed 2 make 0.4 s, still inside the 0.5 s clip, so the state is not
    // left.
    step(10, 0.02);
    EXPECT_NEAR(a->stateTime(), 0.4f, 1e-4);
    engine->time().setTimeScale(0);
    step(10, 0.02);
    EXPECT_NEAR(a->stateTime(), 0.4f, 1e-4);
    a->unscaledTime = true;
    // Unscaled time ignores the zero scale but keeps the speed: 0.02 x 2 adds 0.04 s.
    step(1, 0.02);
    EXPECT_NEAR(a->stateTime(), 0.44f, 1e-4);
}

}  // namespace
}  // namespace bb::test
