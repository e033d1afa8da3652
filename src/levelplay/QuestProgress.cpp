#include "levelplay/QuestProgress.h"

#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/time.h"

namespace bb {

void QuestProgress::reflect(ClassBuilder<QuestProgress>& c) {
    c.field("questPrefab", &QuestProgress::questPrefab)
        .field("RotCam", &QuestProgress::RotCam)
        .field("playerList", &QuestProgress::playerList)
        .field("player", &QuestProgress::player)
        .field("startFollow", &QuestProgress::startFollow)
        .field("startCelebrateAnim", &QuestProgress::startCelebrateAnim)
        .field("time", &QuestProgress::time)
        .field("QuestDirection", &QuestProgress::QuestDirection)
        .field("questPanel", &QuestProgress::questPanel)
        .field("questPosition", &QuestProgress::questPosition)
        .field("model", &QuestProgress::model)
        .field("questId", &QuestProgress::questId)
        .field("goToArea", &QuestProgress::goToArea)
        .field("questRecord", &QuestProgress::questRecord)
        .field("startAnim", &QuestProgress::startAnim)
        .field("timeDeath", &QuestProgress::timeDeath)
        .field("Maincam", &QuestProgress::Maincam)
        .field("celeb", &QuestProgress::celeb)
        .op("startQuest", &QuestProgress::startQuest)
        .op("GetQuestID", &QuestProgress::GetQuestID)
        .op("PanelWait", &QuestProgress::PanelWait)
        .op("OnStopCelebrateAnim", &QuestProgress::OnStopCelebrateAnim);
}

void QuestProgress::start() { Behaviour::time().setTimeScale(1); }

void QuestProgress::update() {
    QuestManager* qm = controller();
    if (!qm) return;
    time = qm->time;
    // The character or its camera may not be there yet: look again each frame.
    if (startFollow || !RotCam) {
        player = lastActive(playerList);
        RotCam = player ? player->findChild("RotCam") : nullptr;
        if (RotCam) startFollow = false;
    }
    if (!RotCam || !player) return;
    const float dt = Behaviour::time().deltaTime();
    Transform& cam = RotCam->transform();
    const Vec3 centre = player->transform().position();
    if (qm->timeDeath) {
        RotCam->setActive(true);
        cam.lookAt(centre);
        cam.rotateAround(centre, vec3::up, 100.0f * dt);
    }
    if (!qm->celebrate) {
        RotCam->setActive(false);
    } else {
        RotCam->setActive(true);
        cam.translate(Vec3{0, 0, -2.0f * dt});
    }
    if (startCelebrateAnim) {
        startCelebrateAnim = false;
        startSequence(idleWait(3.0f));
    }
}

void QuestProgress::startQuest(int id) {
    if (QuestManager* qm = controller()) qm->getQuest(id);
}

int QuestProgress::GetQuestID() {
    QuestManager* qm = controller();
    return qm ? qm->questId : 0;
}

void QuestProgress::PanelWait() { startSequence(panelWaitRoutine()); }
void QuestProgress::OnStopCelebrateAnim() { startSequence(idleWait(5.0f)); }

Sequence QuestProgress::panelWaitRoutine() {
    co_await wait(3.0f);
    playAnimationClip(objectOf(QuestDirection.get()), "GameOver_Open");
    co_await wait(3.0f);
    playAnimationClip(objectOf(QuestDirection.get()), "GameOver_Close");
}

Sequence QuestProgress::idleWait(float seconds) { co_await wait(seconds); }

QuestManager* QuestProgress::controller() const {
    return questPrefab ? questPrefab->getComponent<QuestManager>() : nullptr;
}

}  // namespace bb
