#include "activities/Chemical.h"

#include "platform/anim/animator.h"

namespace bb {

void Chemical::reflect(ClassBuilder<Chemical>& c) {
    c.field("Object", &Chemical::Object).op("Execute", &Chemical::Execute);
}

void Chemical::Execute() {
    GameObject* g = Object.get();
    if (!g) return;
    if (auto* anim = g->getComponent<Animator>()) {
        // Switching it on starts it from its start state; off first, so a second pick replays it.
        anim->setEnabled(false);
        anim->setEnabled(true);
    }
}

}  // namespace bb
