#include "app/game_registry.h"

#include "platform/platform.h"

namespace bb {

// Each subsystem folder defines its function in its own register_<folder>.cpp.

void registerGameClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerPlatformClasses();
}

}  // namespace bb
