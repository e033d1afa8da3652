// Picks up a moveable object under the pointer and carries it over the ground under
// the pointer, a marker on the ground beneath; letting go of the pointer drops it.
#pragma once
#include "platform/behaviour.h"
#include "platform/physics/physics.h"
#include "platform/reflect.h"

namespace bb {

class ClickMoveDropScript06 : public Behaviour {
public:
    bool moveabaleObjectGrabbed = false;
    Ray moRay;                          // the pointer ray of this frame
    Ref<Transform> moTransform;         // the held object
    int WhatIsMoveableObject = 0;       // layers that can be picked up
    int WhatIsGround = 0;               // layers it is carried over
    RaycastHit moHit, groundHit, mousePosHit;
    Ref<Transform> ground;              // the ground under the held object
    Ref<GameObject> mousePosMarker;
    float moYOffsetFromGround = 0;
    float mousePosYOffsetFromGround = 0;
    Vec3 mousePosRelativeToGround{0, 0, 0};

    static void reflect(ClassBuilder<ClickMoveDropScript06>& c);
    void start() override;
    void update() override;

    void DropMoveableObject();

private:
    void findGround();
};

}  // namespace bb
