/*
 * Moves the celebration camera by the level controller's flags and passes quest calls on to that
 * controller. Each frame needs both controller and camera, otherwise nothing is done; the
 * time-death orbit comes first, then the camera is switched by celebrate. Timed sequences are
 * started on request, outside the frame update.
 */
#include "levelplay/QuestProgress.h"

#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/time.h"

namespace bb {

void QuestProgress::reflect(ClassBuilder<QuestProgress>& c) {
    reflectShared(c);
    c.field("QuestDirection", &QuestProgress::QuestDirection)
        .field("questPanel", &QuestProgress::questPanel)
        .field("questPosition", &QuestProgress::questPosition)
        .op("startQuest", &QuestProgress::startQuest)
        .op("GetQuestID", &QuestProgress::GetQuestID)
        .op("PanelWait", &QuestProgress::PanelWait)
        .op("OnStopCelebrateAnim", &QuestProgress::OnStopCelebrateAnim);
}

// The success and game-over boxes slow time to 0.001, and Home leaves without resetting it, so the
// level starts by restoring normal speed.
void QuestProgress::start() { engine().time().setTimeScale(1); }

void QuestProgress::update() {
    QuestManager* qm = followController();
    if (!qm || !haveCamera()) return;
    const float dt = engine().time().deltaTime();
    orbitOnTimeDeath(*qm, dt);
    if (!qm->celebrate) {
        RotCam->setActive(false);
    } else {
        RotCam->setActive(true);
        // Two units per second along negative z: a frame of 0.02 s moves it 0.04.
        RotCam->transform().translate(Vec3{0, 0, -2.0f * dt});
    }
    idleWhenAsked();
}

void QuestProgress::startQuest(int id) {
    if (QuestManager* qm = controller()) qm->getQuest(id);
}

// Without a controller the result is 0, which is also questId's initial value.
int QuestProgress::GetQuestID() {
    QuestManager* qm = controller();
    return qm ? qm->questId : 0;
}

void QuestProgress::PanelWait() { startSequence(panelWaitRoutine()); }
void QuestProgress::OnStopCelebrateAnim() { startSequence(idleWait(5.0f)); }

// Opens three seconds after the call and closes at six.
Sequence QuestProgress::panelWaitRoutine() {
    co_await wait(3.0f);
    playAnimationClip(objectOf(QuestDirection.get()), "GameOver_Open");
    co_await wait(3.0f);
    playAnimationClip(objectOf(QuestDirection.get()), "GameOver_Close");
}

}  // namespace bb
