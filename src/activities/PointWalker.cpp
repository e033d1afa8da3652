#include "activities/PointWalker.h"

#include "activities/activity_helpers.h"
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
    moving = false;
    // The class-selection cut-scene is reached through its registered operation and
    // field, so the walk does not depend on the front end's code.
    GameObject* host = ClassSelectionObject.get();
    const ClassInfo* scene = ClassRegistry::get().find("ClassSelectionCutScene");
    Component* cut = nullptr;
    if (host && scene)
        for (auto& c : host->components())
            if (c->classInfo() && c->classInfo()->isA(scene)) cut = c.get();
    if (!cut) {
        logf("PointWalker on \"{}\": no ClassSelectionCutScene on its ClassSelectionObject to show the class instruction",
             gameObject().name());
        return;
    }
    if (const OpInfo* op = cut->classInfo()->op("ClassInstruction")) op->call(*cut, OpArg{});
    if (const FieldInfo* f = cut->classInfo()->field("HeroAnim"); f && f->codec == codecFor<Ref<Animator>>())
        setFlag(*static_cast<Ref<Animator>*>(f->address(cut)), "run", false);
}

}  // namespace bb
