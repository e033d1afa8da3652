// The sports-day race: after the start signal the pupil runs only while the child
// taps the left and right buttons in turn, each alternating tap buying one second of
// running toward the finish; classmates run a chain of waypoints on their own. First
// over the finish wins.
#pragma once
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class QuestManager;

class Running : public Behaviour {
public:
    Ref<QuestManager> QuestM;                        // found at start
    Ref<GameObject> LeftButton, RightButton;         // the two tap buttons
    Ref<GameObject> Hero;                            // the racing model: this script's own object
    Ref<Animator> Anim;                              // the pupil's animations
    bool Run = false;                                // the button due next: false right, true left
    float Speed = 2;                                 // scene units per second
    Ref<GameObject> Target;                          // the finish point, run to in a straight line
    bool AllowRun = false;                           // set by the first valid tap
    float value = 1;                                 // seconds of running left
    Ref<GameObject> Kid1, Kid2, Kid3, Kid4;          // the classmates, each with a KidRunning
    Ref<Animator> Audience1, Audience2, Audience3;   // spectators
    std::vector<Ref<GameObject>> CountText;          // start signs; entry 3 is the start signal
    std::vector<Ref<GameObject>> Positions;          // finishing order
    AssetRef<AudioClip> ApplauseSound, LevelFailSound;  // optional

    static constexpr float kDueScale = 0.3684607f;   // the button due next is shown large
    static constexpr float kDoneScale = 0.253387f;

    static void reflect(ClassBuilder<Running>& c);
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    void Setting();  // starts the race
    void Left();
    void Right();
    void Move();     // one fresh second of running
    void Check();    // judges the finishing order

private:
    Sequence StartRunning();
    Sequence Success();
    Sequence Fail();

    bool finished_ = false;  // the pupil has crossed the finish: judged once
};

}  // namespace bb
