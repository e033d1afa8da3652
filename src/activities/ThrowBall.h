// The ball throw at the goal: a marker sweeps along the aiming bar, the shot button
// stops it, and the ball flies at the goal from the green middle zone or goes high or
// wide from outside it. Five goals win; the throws running out first loses. On the ball.
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class QuestManager;

class ThrowBall : public Behaviour {
public:
    Ref<QuestManager> QuestM;                    // found at start
    Vec3 Direction{0, 0, 0};                     // ball minus Target at the shot
    float ThrowForceinX = 1, ThrowForceinY = 1, ThrowForceinZ = 50;
    bool allow = false;                          // a shot waits for the next frame
    Ref<GameObject> BallPosition;                // where the ball waits before each throw
    AssetRef<AudioClip> ApplauseSound, BallHitSound;  // optional
    int Goal = 0;                                // goals scored
    int Throw = 8;                               // throws left
    Ref<GameObject> GoalImage, ThrowImage;       // the counters' icons
    Ref<Text> GoalText, ThrowText;               // the counters
    Ref<GameObject> GoalImageEffect, MissedImageEffect;
    bool GoalDone = false;                       // this throw has scored
    Ref<Scrollbar> Scroll;                       // the aiming bar, 0 to 1
    bool allowScroll = true;                     // the marker sweeps
    int Speed = 2;                               // sweep speed factor
    bool dir = false;                            // sweeping down, towards 0
    Ref<GameObject> HitButton;                   // the shot button
    float ScrollValue = 0;                       // where the marker stopped
    float MinValue = 0.4f, MaxValue = 0.6f;      // the green zone, ends included
    Ref<GameObject> Target;                      // the aiming point in the goal
    float WrongThrowForceinX = 10, WrongThrowForceinY = 150;

    static constexpr int kGoalsToWin = 5;

    static void reflect(ClassBuilder<ThrowBall>& c);
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    void Setting(int Throw1, int Goal1);
    void BallHit();   // the shot button
    void Ball();      // a throw used up without a shot
    void Check();     // after the last throw

private:
    void shoot();
    void showThrows();
    void success();
    Sequence NextHit();

    bool reported_ = false;  // "Success" goes to the controller once
};

// The basket-ball hoop's script: nothing to do.
class BasketBall : public Behaviour {
public:
    static void reflect(ClassBuilder<BasketBall>&) {}
};

}  // namespace bb
