/*
 * Adds the player-side behaviours, movement and cameras alike, to the shared class registry in one
 * call, each under a string key spelled like its class, so renaming a key changes the name lookups
 * must use.
 */
#include "player/CameraScript.h"
#include "player/ObjectMove.h"
#include "player/PlayerInputControllerC.h"
#include "player/SideScrollCamera.h"
#include "player/TPSCameraC.h"
#include "player/VehicleCamera.h"
#include "player/lookAt.h"
#include "player/dogsactive.h"

namespace bb {

void registerPlayerClasses() {
    auto& r = ClassRegistry::get();
    r.add<dogsactive>("dogsactive");
    r.add<VehicleCamera>("VehicleCamera");
    r.add<CameraScript>("CameraScript");
    r.add<TPSCameraC>("TPSCameraC");
    r.add<SideScrollCamera>("SideScrollCamera");
    r.add<lookAt>("lookAt");
    r.add<PlayerInputControllerC>("PlayerInputControllerC");
    r.add<ObjectMove>("ObjectMove");
}

}  // namespace bb
