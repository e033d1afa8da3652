// The main camera's follow camera. The level sets its distance, height and angle
// and restarts it (its enabled flag) so that it snaps to the character; the
// following itself is built with the cameras.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class VehicleCamera : public Behaviour {
public:
    float distance = 5.0f;  // behind the target
    float height = 2.0f;    // above the target
    float Angle = 17.0f;    // downward look, degrees

    static void reflect(ClassBuilder<VehicleCamera>& c);
};

}  // namespace bb
