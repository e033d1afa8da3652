// What every part of the game shares: the kit's sides and the school's people.
#include "core/character_model.h"
#include "platform/kit/kit_rules.h"
#include "platform/reflect.h"

namespace bb {

void registerCoreGameClasses() {
    // The pupil is tagged "Player"; creatures that attack carry "Enemy".
    setKitRules({"Player", "Enemy"});
    ClassRegistry::get().add<CharacterModel>("CharacterModel");
}

}  // namespace bb
