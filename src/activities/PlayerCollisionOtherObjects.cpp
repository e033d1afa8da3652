/*
 * Turns the trigger volumes the pupil walks into, told apart by tag, into calls on the quest
 * manager: one tag opens the level-selection panel, the other reports a door as a target.
 */
#include "activities/PlayerCollisionOtherObjects.h"

#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/physics/physics.h"

namespace bb {

void PlayerCollisionOtherObjects::reflect(ClassBuilder<PlayerCollisionOtherObjects>& c) {
    c.field("QuestM", &PlayerCollisionOtherObjects::QuestM);
}

void PlayerCollisionOtherObjects::start() {
    if (!QuestM) QuestM = findObjectOfType<QuestManager>();
}

void PlayerCollisionOtherObjects::onTriggerEnter(Collider& other) {
    GameObject& v = other.gameObject();
    QuestManager* qm = QuestM.get();
    if (!qm) return;
    if (v.tag() == "LevelSelection") setShown(qm->LevelSelectionPanel, true);
    if (v.tag() == "Door") {
        // The door is already inactive when targetKilled receives it.
        v.setActive(false);
        qm->targetKilled(&v);
    }
}

}  // namespace bb
