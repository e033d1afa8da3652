/*
 * Moves a character to its target, turns it and times its blows, for derived AIs that call in once
 * per frame. The fight step either walks closer or stands and attacks; both ways end in one mover
 * that adds gravity to the horizontal step. An attack has two stages: the start sets the timers
 * and remembers target and side, and a later call lands the blow when the wind-up runs out.
 * Landing spawns the attack object if there is one, or else damages the target directly.
 */
#include "platform/kit/character_ai.h"

#include "platform/anim/animator.h"
#include "platform/kit/character_status.h"
#include "platform/kit/damage_dealer.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace bb {

void CharacterAI::reflect(ClassBuilder<CharacterAI>& c) {
    c.field("mainModel", &CharacterAI::mainModel)
        .field("useAnimStates", &CharacterAI::useAnimStates)
        .field("animator", &CharacterAI::animator)
        .field("movingAnimation", &CharacterAI::movingAnimation)
        .field("idleAnimation", &CharacterAI::idleAnimation)
        .field("attackAnimation", &CharacterAI::attackAnimation)
        .field("attackPrefab", &CharacterAI::attackPrefab)
        .field("attackPoint", &CharacterAI::attackPoint)
        .field("speed", &CharacterAI::speed)
        .field("detectRange", &CharacterAI::detectRange)
        .field("approachDistance", &CharacterAI::approachDistance)
        .field("attackDelay", &CharacterAI::attackDelay)
        .field("attackCast", &CharacterAI::attackCast)
        .field("followState", &CharacterAI::followState);
}

void CharacterAI::start() {
    if (!mainModel) mainModel = &gameObject();
    // The model must be settled first, because the search for the animator starts from it.
    if (!animator) animator = mainModel->getComponentInChildren<Animator>();
    if (!attackPoint) attackPoint = &transform();
    status_ = getComponent<CharacterStatus>();
}

CharacterAnimation CharacterAI::anim() const {
    return {useAnimStates, animator.get(), mainModel.get()};
}

bool CharacterAI::frozen() const {
    CharacterStatus* s = status_.get();
    return s && (s->freeze || s->dead);
}

void CharacterAI::setMoving(bool moving) {
    int want = moving ? 1 : 0;
    // animShown_ starts at -1, which matches neither state, so the first call always gets through.
    if (animShown_ == want) return;  // the animation is told about changes only
    animShown_ = want;
    CharacterAnimation a = anim();
    a.setFlag("run", moving);
    a.crossFade(moving ? movingAnimation : idleAnimation);
}

void CharacterAI::moveTowards(Vec3 point, float stopAt, float dt) {
    Vec3 here = transform().position();
    Vec3 d = point - here;
    d.y = 0;
    float dist = glm::length(d);
    Vec3 step(0);
    // The second test keeps the division below from a zero distance when stopAt is 0. The step
    // never passes the stop distance: at speed 3 and dt 0.02 it is 0.06, but only 0.03 when 1.83
    // away with stopAt 1.8.
    if (dist > stopAt && dist > 1e-4f) {
        Vec3 dir = d / dist;
        turnTowards(transform(), dir, 540 * dt);
        step = dir * std::min(speed * dt, dist - stopAt);
        setMoving(true);
    } else {
        setMoving(false);
    }
    moveAndFall(step, dt);
}

void CharacterAI::stand() {
    setMoving(false);
    // Standing on the ground it stays there: no sweep through the world (the costly
    // part of a frame) until it moves again.
    if (!grounded_) moveAndFall(Vec3(0), engine().time().deltaTime());
}

void CharacterAI::moveAndFall(Vec3 step, float dt) {
    // Speed builds up by 20 units per second each second: from rest with dt 0.02, fall_ becomes
    // -0.4 and the drop is 0.008.
    fall_ -= 20 * dt;
    grounded_ = moveCharacter(gameObject(), step + Vec3(0, fall_ * dt, 0));
    if (grounded_) fall_ = -1;  // pressed to the ground, so a slope downwards stays touched
}

void CharacterAI::fight(Transform& target, const char* sideTag, float dt) {
    Vec3 here = transform().position();
    float dist = flatDistance(here, target.position());
    // Runs during the wind-up too, so attackDelay counts from one attack's start to the next: with
    // 1.5 and a cast of 0.3, about 1.2 seconds remain after the blow.
    attackTimer_ -= dt;
    if (castTimer_ >= 0) {  // a blow under way: stand and let it land
        castTimer_ -= dt;
        stand();
        // The blow goes to the target remembered at the start, even if the caller now passes
        // another; if that one is gone, nothing lands.
        if (castTimer_ < 0)
            if (Transform* t = castTarget_.get()) land(*t, castSide_.c_str());
        return;
    }
    if (dist > approachDistance) {
        followState = 0;
        // Aims inside the attack range (1.8 for a distance of 2), so the last step can cross the
        // limit instead of stopping on it.
        moveTowards(target.position(), approachDistance * 0.9f, dt);
        return;
    }
    followState = 1;
    turnTowards(transform(), target.position() - here, 720 * dt);
    stand();
    if (attackTimer_ > 0) return;
    attackTimer_ = attackDelay;
    castTimer_ = attackCast;
    castTarget_ = &target;
    castSide_ = sideTag;
    if (!attackAnimation.empty()) anim().playAttack(attackAnimation[0].name);
    attacking();
}

void CharacterAI::land(Transform& target, const char* sideTag) {
    if (GameObject* templ = attackPrefab.get()) {
        Transform& p = attackFrom();
        Vec3 to = target.position() - p.position();
        // A target right at the attack point gives no direction to normalise, so the point's own
        // rotation is used.
        spawnAttack(*templ, glm::dot(to, to) > 1e-6f ? lookRotation(glm::normalize(to)) : p.rotation(), sideTag);
        return;
    }
    // No attack object: a blow that reaches what stands within range.
    CharacterStatus* me = status_.get();
    // Range is checked again on landing, with 0.5 to spare: at an approachDistance of 2, a target
    // that has got further than 2.5 away escapes.
    if (flatDistance(transform().position(), target.position()) <= approachDistance + 0.5f)
        if (auto* s = target.gameObject().getComponentInParent<CharacterStatus>())
            s->OnDamage(me ? me->addAtk + me->addMatk : 1, 0);
}

void CharacterAI::spawnAttack(GameObject& templ, Quat facing, const char* sideTag) {
    GameObject* shot = instantiate(templ, attackFrom().position(), facing);
    CharacterStatus* me = status_.get();
    if (auto* dd = shot->getComponent<DamageDealer>())
        dd->Setting(me ? me->addAtk : 1, me ? me->addMatk : 0, sideTag, &gameObject());
}

}  // namespace bb
