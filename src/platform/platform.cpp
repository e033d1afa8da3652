#include "platform/platform.h"

#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/audio/audio_module.h"
#include "platform/camera/screen_pick.h"
#include "platform/devtools/debug_overlay.h"
#include "platform/input/input_module.h"
#include "platform/particles/particle_module.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_module.h"
#include "platform/window/window.h"
#include "platform/working_set.h"

#include <cstdlib>
#include <cstring>

namespace bb {

// One line per module: keep them in dependency order (a base class before the
// classes that derive from it).
void registerCoreClasses();
void registerRenderClasses();
void registerParticleClasses();
void registerAnimClasses();
void registerKitClasses();
void registerCameraClasses();
void registerVehicleClasses();
void registerUiClasses();
void registerPhysicsClasses();
void registerInputClasses();
void registerAudioClasses();
void registerVideoClasses();

void registerPlatformClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerCoreClasses();
    registerRenderClasses();
    registerParticleClasses();
    registerAnimClasses();
    registerKitClasses();
    registerVehicleClasses();
    registerUiClasses();
    registerCameraClasses();  // after the UI: the minimap's flat view is one of its graphics
    registerPhysicsClasses();
    registerInputClasses();
    registerAudioClasses();
    registerVideoClasses();
}

void installPlatformModules(Engine& engine, const PlatformOptions& options) {
    engine.addModule(std::make_unique<InputModule>(engine));
    engine.addModule(std::make_unique<PhysicsWorld>());
    pickGesturesThroughMainCamera(engine);
    if (options.drawing) {
        engine.addModule(std::make_unique<Window>(engine, WindowOptions{options.headless, options.width, options.height}));
        engine.addModule(std::make_unique<ParticleModule>());
        engine.addModule(std::make_unique<Renderer>(engine, RendererOptions{options.headless, options.width, options.height}));
    }
    UiModule* ui = engine.addModule(std::make_unique<UiModule>());
    if (Renderer* r = Renderer::of(engine))
        ui->setDrawTarget(&r->textures(), [r](const DrawList2D& list, int sortOrder) { r->submitOverlay(list, sortOrder); });
    AudioModule* audio = engine.addModule(std::make_unique<AudioModule>(engine, AudioOptions{!options.headless && options.drawing}));
    ui->setClickSoundPlayer([audio](const std::string& clip, float volume) { audio->playUiSound(clip, volume); });
#if BB_INSPECTOR
    if (Renderer* r = Renderer::of(engine); r && r->ok()) engine.addModule(std::make_unique<DebugOverlay>(engine, *r));
#endif
    // Last: its first release follows every module's start-up, and each frame's after
    // the frame is drawn. Only a run a player watches (tests would pay for nothing).
    const char* keep = std::getenv("BB_KEEP_COLD_PAGES");
    if (options.drawing && !options.headless && !(keep && std::strcmp(keep, "1") == 0))
        engine.addModule(std::make_unique<WorkingSetTrim>());
}

}  // namespace bb
