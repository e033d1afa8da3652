#include "player/VehicleCamera.h"

namespace bb {

void VehicleCamera::reflect(ClassBuilder<VehicleCamera>& c) {
    c.field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("Angle", &VehicleCamera::Angle);
}

}  // namespace bb
