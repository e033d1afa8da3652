/*
 * Moves its object toward the current target each frame while moving is set. Trigger volumes steer
 * the walk: an intermediate point goes to the shared waypoint helper, and the final one stops the
 * walker, shows the class instruction and ends the hero's run animation.
 */
#include "activities/PointWalker.h"

#include "activities/activity_helpers.h"
#include "core/script_helpers.h"
#include "cutscenes/ClassSelectionCutScene.h"
#include "levelplay/NextActivate.h"
#include "platform/log.h"
#include "platform/physics/colliders.h"
#include "platform/time.h"

namespace bb {

void PointWalker::reflect(ClassBuilder<PointWalker>& c) {
    c.field("ClassSelectionObject", &PointWalker::ClassSelectionObject)
        .field("moving", &PointWalker::moving)
        .field("Target", &PointWalker::Target)
        .field("Speed", &PointWalker::Speed)
        .field("LookAtObject", &PointWalker::LookAtObject);
}

void PointWalker::update() {
    if (moving && Target) stepToward(transform(), Target, Speed, engine().time().deltaTime(), LookAtObject);
}

void PointWalker::onTriggerEnter(Collider& other) {
    if (other.compareTag("NextPoint")) {
        takeNextWaypoint(other, Target, LookAtObject);
        return;
    }
    if (!other.compareTag("FinalNextPoint")) return;
    // Stopping comes before the lookups below, so the walker halts at the final point even when
    // there is no cut-scene to continue with.
    moving = false;
    GameObject* host = ClassSelectionObject.get();
    // An unset object and an object without the component both give null here, so one message
    // covers both.
    auto* cut = host ? host->getComponent<ClassSelectionCutScene>() : nullptr;
    if (!cut) {
        logf("PointWalker on \"{}\": no ClassSelectionCutScene on its ClassSelectionObject to show the class instruction",
             gameObject().name());
        return;
    }
    setShown(cut->ClassInstruction, true);
    // The hero's state machine sits on the model its CharacterModel builds below it.
    if (GameObject* model = cut->HeroAnim.get())
        if (auto* anim = model->getComponentInChildren<Animator>()) anim->setBool("run", false);
}

}  // namespace bb
