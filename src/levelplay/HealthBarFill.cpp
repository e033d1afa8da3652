#include "levelplay/HealthBarFill.h"

#include "combat/FlameThrough.h"
#include "levelplay/QuestManager.h"
#include "platform/camera/minimap.h"
#include "platform/kit/character_status.h"  // before companion_ai.h, which needs it complete
#include "platform/kit/companion_ai.h"
#include "platform/physics/colliders.h"

namespace bb {

void HealthBarFill::reflect(ClassBuilder<HealthBarFill>& c) { c.field("QuestM", &HealthBarFill::QuestM); }

void HealthBarFill::start() { QuestM = findObjectOfType<QuestManager>(); }

void HealthBarFill::onTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.name() != "Velira") return;
    logLine("ok");
    if (auto* companion = body.getComponent<CompanionAI>()) {
        auto* attack = getComponent<FlameThrough>();
        if (attack && attack->Hero) companion->followTarget = &attack->Hero->transform();
        companion->follow();
    }
    // The marker is a component of the companion itself: switch it off, keep the body.
    if (auto* marker = body.getComponent<MapMarker>()) marker->setEnabled(false);
    if (QuestM) QuestM->targetKilled(&body);
}

}  // namespace bb
