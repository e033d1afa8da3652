// The damage an attack object carries: set up by the attacker, it flies along its
// own forward, hurts the first character of the other side it touches (its trigger
// or solid collider meets that character), shows its hit effect there and goes
// away; unused, it goes away after its lifetime.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/kit/kit_rules.h"

namespace bb {

template <class C>
class ClassBuilder;
class CharacterStatus;

class DamageDealer : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    int attack = 0;                // set by Setting
    int magicAttack = 0;
    std::string shooterTag = kitRules().playerTag;  // its side: it hurts characters with another tag
    Ref<GameObject> shooter;       // who made it (never hurt by it)
    Ref<GameObject> hitEffect;     // template shown where it hits
    float speed = 0;               // units per second along its forward
    float duration = 3;            // seconds before it goes away unused
    bool destroyOnHit = true;      // false: a blow volume that hurts all it touches once

    static void reflect(ClassBuilder<DamageDealer>& c);

    void Setting(int attackValue, int magicAttackValue, const std::string& tag, GameObject* shooterObject);
    // The damage one hit deals.
    int damage() const { return attack + magicAttack; }

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& c) override;

private:
    void hit(GameObject& other, Vec3 where);
    std::vector<Ref<CharacterStatus>> hurt_;  // each once
    bool spent_ = false;
};

}  // namespace bb
