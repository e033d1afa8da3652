#include "levelplay/VehicleSuccess.h"

#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/time.h"

namespace bb {

void VehicleSuccess::reflect(ClassBuilder<VehicleSuccess>& c) {
    c.field("questPrefab", &VehicleSuccess::questPrefab)
        .field("RotCam", &VehicleSuccess::RotCam)
        .field("playerList", &VehicleSuccess::playerList)
        .field("player", &VehicleSuccess::player)
        .field("startFollow", &VehicleSuccess::startFollow)
        .field("startCelebrateAnim", &VehicleSuccess::startCelebrateAnim)
        .field("time", &VehicleSuccess::time)
        .field("MainCam", &VehicleSuccess::MainCam)
        .field("model", &VehicleSuccess::model)
        .field("questId", &VehicleSuccess::questId)
        .field("goToArea", &VehicleSuccess::goToArea)
        .field("questRecord", &VehicleSuccess::questRecord)
        .field("startAnim", &VehicleSuccess::startAnim)
        .field("timeDeath", &VehicleSuccess::timeDeath)
        .field("Maincam", &VehicleSuccess::Maincam)
        .field("celeb", &VehicleSuccess::celeb);
}

void VehicleSuccess::update() {
    QuestManager* qm = controller();
    if (!qm) return;
    time = qm->getTime();
    if (startFollow || !RotCam) {
        player = lastActive(playerList);
        RotCam = player ? player->findChild("RotCam") : nullptr;
        if (RotCam) startFollow = false;
    }
    const float dt = Behaviour::time().deltaTime();
    const bool haveCam = RotCam && player;
    const Vec3 centre = haveCam ? player->transform().position() : Vec3{};
    if (haveCam && qm->timeDeath) {
        RotCam->setActive(true);
        RotCam->transform().lookAt(centre);
        RotCam->transform().rotateAround(centre, vec3::up, 100.0f * dt);
    }
    if (!qm->celebrate) {
        setShown(MainCam, true);
        setShown(RotCam, false);
    } else {
        setShown(RotCam, true);
        setShown(MainCam, false);
        if (haveCam) RotCam->transform().rotateAround(centre, vec3::up, 50.0f * dt);
    }
    if (startCelebrateAnim) {
        startCelebrateAnim = false;
        startSequence(idleWait(3.0f));
    }
}

Sequence VehicleSuccess::idleWait(float seconds) { co_await wait(seconds); }

QuestManager* VehicleSuccess::controller() const {
    return questPrefab ? questPrefab->getComponent<QuestManager>() : nullptr;
}

}  // namespace bb
