// A classmate in the sports-day race.
#pragma once
#include "platform/anim/animator.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

// A classmate in the race: runs its chain of waypoints on its own.
class KidRunning : public Behaviour {
public:
    bool moving = false;            // set when the race starts
    Ref<GameObject> Target;         // the waypoint being run to
    float Speed = 10;               // scene units per second
    Ref<GameObject> LookAtObject;   // what the runner faces, optional
    Ref<Animator> Anim;
    Ref<GameObject> Hero;           // the pupil's racing model, whose Running keeps the order

    static void reflect(ClassBuilder<KidRunning>& c);
    void update() override;
    void onTriggerEnter(Collider& other) override;

private:
    bool fastRun_ = false;  // the "FastRun" flag as last written
};

}  // namespace bb
