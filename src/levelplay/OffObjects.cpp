/*
 * Reports a miss to the Exercise beside the level controller once a delay has run out, then hides
 * its own object; nothing here cancels a wait once begun.
 */
#include "levelplay/OffObjects.h"

#include "activities/Exercise.h"
#include "levelplay/QuestManager.h"

namespace bb {

namespace {
Sequence missAfter(Ref<OffObjects> self, Ref<QuestManager> qm, float seconds) {
    co_await wait(seconds);
    // Both references are tested after the wait, since either object may have gone in the
    // meantime.
    if (qm)
        if (auto* ex = qm->getComponent<Exercise>()) ex->Missed();
    if (self) {
        self->gameObject().setActive(false);
        self->setEnabled(false);
    }
}
}  // namespace

void OffObjects::reflect(ClassBuilder<OffObjects>& c) {
    c.field("QuestM", &OffObjects::QuestM).field("Time", &OffObjects::Time).op("OffObject", &OffObjects::OffObject);
}

void OffObjects::start() { QuestM = findObjectOfType<QuestManager>(); }

void OffObjects::OffObject() {
    if (!QuestM) {
        logf("OffObjects on \"{}\": no level controller to report the miss to", gameObject().name());
        return;
    }
    QuestM->startSequence(missAfter(Ref<OffObjects>(this), QuestM, Time));
}

}  // namespace bb
