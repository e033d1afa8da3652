// The vehicle celebration camera: while the level controller celebrates, the
// character's "RotCam" orbits it in place of the main camera.
#pragma once
#include "levelplay/CelebrationCamera.h"

namespace bb {

class VehicleSuccess : public CelebrationCamera {
public:
    Ref<GameObject> MainCam;      // shown whenever the celebration is off

    static void reflect(ClassBuilder<VehicleSuccess>& c);
    void update() override;
};

}  // namespace bb
