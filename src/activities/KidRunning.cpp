/*
 * Moves a runner towards its current waypoint each frame, while trigger contacts steer the race: a
 * waypoint's tag leads to the next target, and the finish tag ends the run.
 */
#include "activities/KidRunning.h"

#include "activities/Running.h"
#include "activities/activity_helpers.h"
#include "levelplay/NextActivate.h"
#include "platform/physics/colliders.h"
#include "platform/time.h"

namespace bb {

void KidRunning::reflect(ClassBuilder<KidRunning>& c) {
    c.field("moving", &KidRunning::moving)
        .field("Target", &KidRunning::Target)
        .field("Speed", &KidRunning::Speed)
        .field("LookAtObject", &KidRunning::LookAtObject)
        .field("Anim", &KidRunning::Anim)
        .field("Hero", &KidRunning::Hero);
}

void KidRunning::update() {
    bool running = moving && Target;
    // The flag is written when it changes only: a flag write is a name look-up.
    if (running != fastRun_) {
        setFlag(Anim, "FastRun", running);
        fastRun_ = running;
    }
    if (running) stepToward(transform(), Target, Speed, engine().time().deltaTime(), LookAtObject);
}

void KidRunning::onTriggerEnter(Collider& other) {
    if (other.compareTag("NextPoint")) {
        takeNextWaypoint(other, Target, LookAtObject);
    } else if (other.compareTag("FinalNextPoint")) {
        if (!moving) return;  // across the line once
        // Runners are appended as they cross, so an entry's index gives the finishing order.
        // Without a Hero the run still ends, unrecorded.
        if (Hero)
            if (auto* race = Hero->getComponent<Running>()) race->Positions.push_back(Ref<GameObject>(&gameObject()));
        // The next update sees this and switches the "FastRun" flag off.
        moving = false;
    }
}

}  // namespace bb
