#include "platform/platform.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace bb {

// One line per module: keep them in dependency order (a base class before the
// classes that derive from it).
void registerCoreClasses();

void registerPlatformClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerCoreClasses();
}

void installPlatformModules(Engine& engine, const PlatformOptions& options) {
    (void)engine;
    (void)options;
}

}  // namespace bb
