// The main camera's chase camera: a fixed pitch, a smoothed yaw behind its target,
// pulled in where scenery blocks the view, and fixed views from the hero's
// CameraScript that key C (or the on-screen button) steps through.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class VehicleCamera : public Behaviour {
public:
    Ref<Transform> target;       // what is followed; follow mode does nothing without it
    float smooth = 0.3f;         // seconds the yaw takes to catch up
    float distance = 5.0f;       // behind the pivot (negative: in front of it)
    float height = 2.0f;         // pivot above the target's origin
    float Angle = 17.0f;         // downward look, degrees
    int lineOfSightMask = 0;     // layers that pull the camera in
    float yVelocity = 0;         // rate of the yaw smoothing
    std::int32_t Switch = 0;     // 0 follows; k looks from fixed view k
    Ref<GameObject> Hero;        // carries the CameraScript with the fixed views

    static void reflect(ClassBuilder<VehicleCamera>& c);
    void lateUpdate() override;

    // Steps to the next fixed view, back to following after the last one.
    void CamSwitch();

private:
    int viewCount() const;
    Transform* view(int k) const;  // fixed view k (1-based), or nullptr
};

}  // namespace bb
