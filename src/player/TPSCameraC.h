// A mouse-look third-person camera: the horizontal look turns the character; in the
// locked (aiming) mode the vertical look tilts the camera within its bounds.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class TPSCameraC : public Behaviour {
public:
    Ref<Transform> target;       // the character the horizontal look turns
    float angularSpeed = 50;     // × 10 degrees a second per unit of axis
    float minY = -30, maxY = 30; // bounds of the locked pitch
    bool lockOn = false;
    float RotLeftRight = 0;      // yaw added each locked frame
    float RotUpDown = 0;         // the pitch change of the last locked frame
    Vec3 euler{0, 0, 0};         // the stored local angles of the locked mode

    static void reflect(ClassBuilder<TPSCameraC>& c);
    void update() override;

    void shoot();
    void melee();
    void shootMode() {}
};

}  // namespace bb
