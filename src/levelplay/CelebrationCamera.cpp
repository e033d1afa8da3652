/*
 * Supplies the per-frame pieces a celebration camera is built from. followController() has to come
 * first, since it finds the player and RotCam that the orbit then relies on.
 */
#include "levelplay/CelebrationCamera.h"

#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"

namespace bb {

QuestManager* CelebrationCamera::followController() {
    QuestManager* qm = controller();
    if (!qm) return nullptr;
    time = qm->getTime();
    // The character or its camera may not be there yet: look again each frame.
    if (startFollow || !RotCam) {
        player = lastActive(playerList);
        // A missing RotCam keeps the search going even after startFollow has dropped.
        RotCam = player ? player->findChild("RotCam") : nullptr;
        if (RotCam) startFollow = false;
    }
    return qm;
}

void CelebrationCamera::orbitOnTimeDeath(const QuestManager& qm, float dt) {
    if (!haveCamera() || !qm.timeDeath) return;
    const Vec3 centre = player->transform().position();
    RotCam->setActive(true);
    RotCam->transform().lookAt(centre);
    // Scaling by dt keeps the speed independent of the frame rate: a frame of 0.02 s turns by 2.
    RotCam->transform().rotateAround(centre, vec3::up, 100.0f * dt);
}

void CelebrationCamera::idleWhenAsked() {
    if (!startCelebrateAnim) return;
    // Dropped before the wait begins, so one raise of the flag starts one sequence.
    startCelebrateAnim = false;
    startSequence(idleWait(3.0f));
}

Sequence CelebrationCamera::idleWait(float seconds) { co_await wait(seconds); }

QuestManager* CelebrationCamera::controller() const {
    return questPrefab ? questPrefab->getComponent<QuestManager>() : nullptr;
}

}  // namespace bb
