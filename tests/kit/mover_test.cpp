// The joystick walking the pupil, the speed setting, and idle, walk and run by speed.
#include "kit/kit_fixture.h"
#include "platform/input.h"
#include "platform/log.h"

namespace bb::test {
namespace {

// Drives a pupil with injected input and checks how far it moves and which animation state its
// model plays. The constructor puts the mover, the attack control, the animation driver and the
// model on one character and lets it settle, so the tests start from a standing pupil. An injected
// stick value holds from frame to frame, so one call to stick covers a whole stretch of simulated
// time.
class MoverTest : public KitTest {
protected:
    MoverTest() {
        pupil = character("Pupil", {0, 0, 0}, "Player");
        mover = pupil->addComponent<CharacterMover>();
        controls = pupil->addComponent<AttackControl>();
        driver = pupil->addComponent<AnimationDriver>();
        anim = model(pupil);
        seconds(0.2f);  // settled on the floor
    }
    void stick(float h, float v) {
        engine->input().injectAxis("Horizontal", h);
        engine->input().injectAxis("Vertical", v);
    }
    float z() const { return pupil->transform().position().z; }

    GameObject* pupil = nullptr;
    CharacterMover* mover = nullptr;
    AttackControl* controls = nullptr;
    AnimationDriver* driver = nullptr;
    Animator* anim = nullptr;
};

TEST_F(MoverTest, StickWalksOrRunsAndTheModelPlaysIdleWalkAndRunBySpeed) {
    struct Case {
        float stick;
        const char* state;
        float speed;  // units per second
    };
    const Case cases[] = {{0, "Idle", 0}, {0.5f, "Walk", 2}, {1, "Run", 4}, {0, "Idle", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        stick(0, c.stick);
        // Half a second lets the speed and the animation settle, so the distance over the next
        // second reads directly as units per second.
        seconds(0.5f);
        float before = z();
        seconds(1);
        EXPECT_NEAR(z() - before, c.speed, 0.1f);
        EXPECT_EQ(anim->currentState(), c.state);
    }
}

TEST_F(MoverTest, SpeedSettingTextScalesTheWalk) {
    struct Case {
        const char* setting;
        float speed;
    };
    // The setting "10" gives the plain speed of 4, so "16" gives 4 * 16 / 10 = 6.4.
    const Case cases[] = {{"0", 0}, {"10", 4}, {"16", 6.4f}, {"fast", 4}};
    LogCapture log;
    stick(0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        controls->JoystickOnOff = c.setting;
        seconds(0.3f);
        float before = z();
        seconds(1);
        EXPECT_NEAR(z() - before, c.speed, 0.1f);
    }
    EXPECT_EQ(anim->currentState(), "Run");  // "fast" is read as "10"
    // The text is in use for many frames but may be reported only once, so the matching lines are
    // counted.
    size_t said = 0;
    for (auto& l : log.lines()) said += l.find("speed setting \"fast\" is not a number") != std::string::npos;
    EXPECT_EQ(said, 1u);
}

TEST_F(MoverTest, NoControlMeansNoWalkingButGravityStillPulls) {
    mover->canControl = false;
    stick(0, 1);
    // The stick is pushed during the fall, so z staying at 0 is due to canControl and not to
    // missing input.
    pupil->transform().setPosition({0, 3, 0});
    seconds(1);
    EXPECT_NEAR(z(), 0, 0.01f);
    EXPECT_LT(pupil->transform().position().y, 1.0f);  // back down on the floor
    EXPECT_TRUE(mover->grounded());
}

TEST_F(MoverTest, JumpLeavesTheGroundOnceAndLandsAgain) {
    mover->inputJump = true;  // held
    step(5, 0.02);
    float top = pupil->transform().position().y;
    // Standing, the pupil's centre is at about 0.6, so 0.9 after 0.1 s means it is in the air.
    EXPECT_GT(top, 0.9f);
    seconds(2);
    EXPECT_TRUE(mover->grounded());
    float y = pupil->transform().position().y;
    seconds(0.5f);  // still held: no second jump
    EXPECT_NEAR(pupil->transform().position().y, y, 0.02f);
}

TEST_F(MoverTest, AttackAnimationPlaysTheStateNamedAfterTheClip) {
    driver->AttackAnimation("humanoid/punch");
    seconds(0.2f);
    // The state is named by the part after the slash.
    EXPECT_EQ(anim->currentState(), "punch");
    seconds(1);
    EXPECT_EQ(anim->currentState(), "Idle");  // back when it has played
}

}  // namespace
}  // namespace bb::test
