/*
 * Moves walkers along a chain of waypoints: stepToward advances one frame's leg, and
 * takeNextWaypoint swaps in the next target when a volume offers one.
 */
#include "levelplay/NextActivate.h"

#include "platform/physics/colliders.h"

namespace bb {

void NextActivate::reflect(ClassBuilder<NextActivate>& c) {
    c.field("Target", &NextActivate::Target).field("LookAtObject", &NextActivate::LookAtObject);
}

void stepToward(Transform& walker, const Ref<GameObject>& target, float speed, float dt, const Ref<GameObject>& lookAt) {
    GameObject* t = target.get();
    if (!t) return;
    // At speed 2 and a frame of 0.5 s the step is at most 1 unit.
    walker.setPosition(moveTowards(walker.position(), t->transform().position(), speed * dt));
    if (GameObject* face = lookAt.get()) walker.lookAt(face->transform());
}

bool takeNextWaypoint(Collider& volume, Ref<GameObject>& target, Ref<GameObject>& lookAt) {
    auto* next = volume.gameObject().getComponent<NextActivate>();
    if (!next || !next->Target) return false;  // the runner keeps its way
    target = next->Target;
    // Copied even when unset, which ends the facing of the earlier object.
    lookAt = next->LookAtObject;
    return true;
}

}  // namespace bb
