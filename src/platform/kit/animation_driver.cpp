/*
 * Each frame hands the mover's horizontal speed to the animator, and fades to an attack state on
 * request; both partners are looked up at start unless the scene set them.
 */
#include "platform/kit/animation_driver.h"

#include "platform/anim/animator.h"
#include "platform/kit/character_mover.h"
#include "platform/reflect.h"

namespace bb {

void AnimationDriver::reflect(ClassBuilder<AnimationDriver>& c) {
    c.order(60)  // after the mover has moved this frame
        .field("animator", &AnimationDriver::animator)
        .field("mover", &AnimationDriver::mover)
        .field("speedParameter", &AnimationDriver::speedParameter)
        .op("AttackAnimation", &AnimationDriver::AttackAnimation);
}

void AnimationDriver::start() {
    if (!mover) mover = getComponent<CharacterMover>();
    if (!animator) animator = gameObject().getComponentInChildren<Animator>();
}

void AnimationDriver::update() {
    Animator* a = animator.get();
    CharacterMover* m = mover.get();
    if (!a || !m || !a->isActiveAndEnabled()) return;
    // In the air, or with the mover switched off, the parameter is set to 0 rather than left at
    // the last speed, so the walk doesn't carry on.
    bool walking = m->isActiveAndEnabled() && m->grounded();
    a->setFloat(speedParameter, walking ? m->horizontalSpeed() : 0.0f);
}

void AnimationDriver::AttackAnimation(const std::string& clipName) {
    if (Animator* a = animator.get()) a->crossFade(clipShortName(clipName), 0.1f);
}

}  // namespace bb
