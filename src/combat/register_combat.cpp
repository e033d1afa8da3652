/*
 * Puts the fire attack into the class registry under its name.
 */
#include "combat/FlameThrough.h"

namespace bb {

void registerCombatClasses() { ClassRegistry::get().add<FlameThrough>("FlameThrough"); }

}  // namespace bb
