#include "platform/platform.h"

#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/inspector/inspector.h"
#include "platform/render/renderer.h"

namespace bb {

// One line per module: keep them in dependency order (a base class before the
// classes that derive from it).
void registerCoreClasses();
void registerRenderClasses();

void registerPlatformClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerCoreClasses();
    registerRenderClasses();
}

void installPlatformModules(Engine& engine, const PlatformOptions& options) {
    if (options.drawing)
        engine.addModule(std::make_unique<Renderer>(engine, RendererOptions{options.headless, options.width, options.height}));
#if BB_INSPECTOR
    if (Renderer* r = Renderer::of(engine); r && r->ok()) engine.addModule(std::make_unique<Inspector>(engine, *r));
#endif
}

}  // namespace bb
