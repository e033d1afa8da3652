// A character's health, attack values and experience: who can be hurt, and dies.
//
// OnDamage takes health off (nothing while dodging or dead), tells the object's
// scripts by the operation "Flinch" and plays the hurt reaction; at 0 the character
// dies: its death body (if any) is left where it stood, a player character is hidden
// so that revive can bring it back, any other is removed. Experience gained past
// maxExp raises the level, which raises health and attack.
#pragma once
#include <string>

#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;

class CharacterStatus : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    int health = 100;
    int maxHealth = 100;
    int atk = 5;                    // attack
    int matk = 5;                   // magic attack
    int addAtk = 0;                 // attack with the level's bonus: what attacks use
    int addMatk = 0;                // magic attack with the level's bonus
    bool freeze = false;            // set: the character's controls and AI stand still
    bool dodge = false;             // set: damage does not reach it
    Ref<GameObject> mainModel;      // the visible, animated model (default: this object)
    bool useAnimStates = true;      // the model plays states (true) or legacy clips
    Ref<GameObject> deathBody;      // template left behind on death
    std::string spawnPointName;     // where to arrive in the next map (teleporters)
    int level = 1;
    int exp = 0;
    int maxExp = 100;               // experience to the next level
    bool dead = false;

    static void reflect(ClassBuilder<CharacterStatus>& c);

    // ---- operations ---------------------------------------------------------------
    // element 0 physical, 1 magic (both take health alike).
    void OnDamage(int damage, int element);
    void Death();
    // Back to full health, shown again where it was.
    void revive();
    void gainEXP(int amount);

    void awake() override;
    void start() override;

private:
    void updateAttack();
};

}  // namespace bb
