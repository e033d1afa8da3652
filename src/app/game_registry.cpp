/*
 * Registers the engine's classes first and then those of each game subsystem, in one fixed order.
 * A static flag, set before the calls, makes later calls return at once, so nothing is added to
 * the registry twice.
 */
#include "app/game_registry.h"

#include "platform/platform.h"

namespace bb {

// Each subsystem folder defines its function in its own register_<folder>.cpp.
void registerCoreGameClasses();
void registerLevelplayClasses();
void registerPlayerClasses();
void registerCutscenesClasses();
void registerActivitiesClasses();
void registerFrontendClasses();
void registerAdsClasses();
void registerCombatClasses();

void registerGameClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerPlatformClasses();
    registerCoreGameClasses();
    registerLevelplayClasses();
    registerPlayerClasses();
    registerCutscenesClasses();
    registerActivitiesClasses();
    registerFrontendClasses();
    registerAdsClasses();
    registerCombatClasses();
}

}  // namespace bb
