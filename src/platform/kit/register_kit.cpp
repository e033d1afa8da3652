// The character action kit's classes.
#include "platform/kit/animation_driver.h"
#include "platform/kit/attack_control.h"
#include "platform/kit/character_mover.h"
#include "platform/kit/character_status.h"
#include "platform/kit/companion_ai.h"
#include "platform/kit/damage_dealer.h"
#include "platform/kit/enemy_ai.h"
#include "platform/reflect.h"

namespace bb {

// Adds the kit's eight classes to the class registry, each under its name as text. CharacterAI
// goes in ahead of EnemyAI and CompanionAI, which give it as their base in the second type
// argument.
void registerKitClasses() {
    auto& r = ClassRegistry::get();
    r.add<CharacterStatus>("CharacterStatus");
    r.add<CharacterMover>("CharacterMover");
    r.add<AttackControl>("AttackControl");
    r.add<AnimationDriver>("AnimationDriver");
    r.add<DamageDealer>("DamageDealer");
    r.add<CharacterAI>("CharacterAI");
    r.add<EnemyAI, CharacterAI>("EnemyAI");
    r.add<CompanionAI, CharacterAI>("CompanionAI");
}

}  // namespace bb
