/*
 * Moves an attack object along its forward and turns contacts into damage. Trigger and collision
 * callbacks both end in hit(), which filters out the attacker's side and characters already
 * struck, then calls OnDamage on the rest. Setting belongs before the first contact, since hit()
 * reads the values it stores.
 */
#include "platform/kit/damage_dealer.h"

#include "platform/kit/character_status.h"
#include "platform/physics/colliders.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace bb {

void DamageDealer::reflect(ClassBuilder<DamageDealer>& c) {
    c.field("attack", &DamageDealer::attack)
        .field("magicAttack", &DamageDealer::magicAttack)
        .field("shooterTag", &DamageDealer::shooterTag)
        .field("shooter", &DamageDealer::shooter)
        .field("hitEffect", &DamageDealer::hitEffect)
        .field("speed", &DamageDealer::speed)
        .field("duration", &DamageDealer::duration)
        .field("destroyOnHit", &DamageDealer::destroyOnHit);
}

void DamageDealer::Setting(int attackValue, int magicAttackValue, const std::string& tag, GameObject* shooterObject) {
    attack = attackValue;
    magicAttack = magicAttackValue;
    shooterTag = tag;
    shooter = shooterObject;
}

void DamageDealer::start() {
    if (duration > 0) destroy(gameObject(), duration);
}

void DamageDealer::update() {
    if (speed != 0) transform().setPosition(transform().position() + transform().forward() * speed * engine().time().deltaTime());
}

// A trigger reports no contact point, so the object's own position stands in.
void DamageDealer::onTriggerEnter(Collider& other) { hit(other.gameObject(), transform().position()); }

void DamageDealer::onCollisionEnter(const Collision& c) {
    if (!c.gameObject) return;
    hit(*c.gameObject, c.contacts.empty() ? transform().position() : c.contacts[0].point);
}

void DamageDealer::hit(GameObject& other, Vec3 where) {
    if (spent_) return;
    // The character may be the collider's object or one it belongs to (a model part).
    CharacterStatus* target = other.getComponentInParent<CharacterStatus>();
    if (!target || target->dead) return;
    GameObject& who = target->gameObject();
    if (who.compareTag(shooterTag) || &who == shooter.get()) return;
    for (auto& h : hurt_)
        if (h.get() == target) return;
    // Noted per character, not per collider, so a body made of several colliders is hurt once.
    hurt_.emplace_back(target);
    if (GameObject* fx = hitEffect.get()) instantiate(*fx, where, transform().rotation());
    // attack 5 and magicAttack 8 deal 13 as element 1; equal values count as element 0.
    target->OnDamage(damage(), magicAttack > attack ? 1 : 0);
    if (destroyOnHit) {
        // Further contacts before the object is gone must do nothing.
        spent_ = true;
        destroy(gameObject());
    }
}

}  // namespace bb
