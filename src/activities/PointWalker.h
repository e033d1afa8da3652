// Walks the pupil along waypoints through a scripted scene (the class-selection walk).
#pragma once
#include "platform/anim/animator.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

// The same waypoint walker without racing: walks the pupil through a scripted scene.
class PointWalker : public Behaviour {
public:
    Ref<GameObject> ClassSelectionObject;  // holds the class-selection cut-scene
    bool moving = false;
    Ref<GameObject> Target;
    float Speed = 10;
    Ref<GameObject> LookAtObject;

    static void reflect(ClassBuilder<PointWalker>& c);
    void update() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace bb
