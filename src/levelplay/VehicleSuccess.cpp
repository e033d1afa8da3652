/*
 * Switches between the two cameras each frame according to the controller's celebrate flag;
 * without a controller the frame is skipped.
 */
#include "levelplay/VehicleSuccess.h"

#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/time.h"

namespace bb {

void VehicleSuccess::reflect(ClassBuilder<VehicleSuccess>& c) {
    reflectShared(c);
    c.field("MainCam", &VehicleSuccess::MainCam);
}

void VehicleSuccess::update() {
    QuestManager* qm = followController();
    if (!qm) return;
    const float dt = engine().time().deltaTime();
    orbitOnTimeDeath(*qm, dt);
    if (!qm->celebrate) {
        setShown(MainCam, true);
        setShown(RotCam, false);
    } else {
        // In both branches the incoming camera is shown before the other is hidden.
        setShown(RotCam, true);
        setShown(MainCam, false);
        // Scaling by dt keeps the turning speed independent of the frame rate.
        if (haveCamera()) RotCam->transform().rotateAround(player->transform().position(), vec3::up, 50.0f * dt);
    }
    idleWhenAsked();
}

}  // namespace bb
