// The school levels as the game ships them: opening the level scene, and one headless
// frame (every script and the physics step, no drawing) in each school level once its
// task has begun. Targets: the scene opens in at most 300 ms; a frame costs at most
// 0.2 ms. BM_LevelDrawnFrame: a whole drawn frame (1280 x 720, offscreen, the HUD up) at
// the task moment of a level with the minimap (second argument 1) and without it (0):
// what the map costs (counters: our CPU before the driver draws, the render hook,
// draw calls, triangles drawn in the views, moving shapes streamed). Run: SDL_VIDEODRIVER=offscreen build/bin/world_bench
// --benchmark_filter=Drawn --benchmark_repetitions=5. BM_LevelHudFrame: the same frame
// headless with the UI laid out and its lists built (no GL), the map off (0), on with the
// pupil standing (1) and on with the pupil walking (2, the map drawn afresh each frame):
// what drawing the flat minimap costs the main thread, gathering its shapes once a
// second included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/game_registry.h"
#include "core/keys.h"
#include "levelplay/QuestManager.h"
#include "platform/assets.h"
#include "platform/camera/minimap.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"
#include "platform/input.h"
#include "platform/ui/ui_module.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/settings.h"

namespace {

using namespace bb;

// Drawn: every platform module, the renderer drawing offscreen; otherwise physics only.
std::unique_ptr<Engine> levelEngine(int quest, bool drawn = false) {
    registerGameClasses();
    Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
    auto engine = std::make_unique<Engine>(EngineConfig{});
    if (drawn) {
        PlatformOptions po;
        po.headless = true;
        installPlatformModules(*engine, po);
    } else {
        engine->addModule(std::make_unique<PhysicsWorld>());
    }
    engine->setSceneFolder(std::string(BB_SOURCE_ASSETS) + "/scenes");
    engine->settings().setInt(keys::Quest, quest);
    engine->settings().setInt("Adverts", 0);
    return engine;
}

// Past the opening scene, the task box and the teacher's lines: the child has the controls.
void toTaskMoment(Engine& engine) {
    QuestManager* qm = nullptr;
    engine.forEachLoadedObject([&](GameObject* g) {
        if (!qm) qm = g->getComponent<QuestManager>();
    });
    if (!qm) std::abort();
    for (int f = 0; f < 600; ++f) engine.frame(1.0 / 60);  // past the opening scene
    qm->Startok();
    for (int f = 0; f < 900; ++f) engine.frame(1.0 / 60);  // past the teacher's lines
}

void switchMapOff(Engine& engine) {
    engine.forEachLoadedObject([&](GameObject* g) {
        if (auto* m = g->getComponent<MiniMapView>()) m->setEnabled(false);
    });
}

void BM_LevelSceneOpens(benchmark::State& state) {
    auto engine = levelEngine(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!engine->loadSceneNow(scenes::Level)) std::abort();
        engine->frame(1.0 / 60);  // the first frame starts every script
    }
    state.SetLabel("load, wake and first frame");
}
BENCHMARK(BM_LevelSceneOpens)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_LevelSceneHeadlessFrame(benchmark::State& state) {
    auto engine = levelEngine(static_cast<int>(state.range(0)));
    if (!engine->loadSceneNow(scenes::Level)) std::abort();
    toTaskMoment(*engine);
    for (auto _ : state) engine->frame(1.0 / 60);
    state.SetLabel("scripts and physics, no drawing");
}
BENCHMARK(BM_LevelSceneHeadlessFrame)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void BM_LevelDrawnFrame(benchmark::State& state) {
    const int quest = static_cast<int>(state.range(0));
    const bool map = state.range(1) != 0;
    auto engine = levelEngine(quest, true);
    Renderer* r = Renderer::of(*engine);
    if (!r || !r->ok() || !engine->loadSceneNow(scenes::Level)) std::abort();
    toTaskMoment(*engine);
    if (!map) switchMapOff(*engine);
    r->forceRenderScale(1);
    r->setDrawEveryFrame(true);
    r->setHoldStillFrames(false);
    for (int f = 0; f < 10; ++f) engine->frame(1.0 / 60);
    double cpu = 0, hook = 0, calls = 0, triangles = 0, streamed = 0;
    for (auto _ : state) {
        engine->frame(1.0 / 60);
        r->finish();
        const FrameStats& f = r->lastFrame();
        cpu += f.cpuMs;
        hook += f.frameMs;
        calls += f.drawCalls;
        triangles += f.triangles;
        streamed += f.dynamicObjects;
    }
    double n = double(state.iterations());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["hook_ms"] = hook / n;
    state.counters["draw_calls"] = calls / n;
    state.counters["triangles"] = triangles / n;
    state.counters["streamed"] = streamed / n;
    state.SetLabel(map ? "minimap on" : "minimap off");
}
void BM_LevelHudFrame(benchmark::State& state) {
    auto engine = levelEngine(static_cast<int>(state.range(0)));
    engine->addModule(std::make_unique<UiModule>());
    engine->input().setScreenSize({1280, 720});
    if (!engine->loadSceneNow(scenes::Level)) std::abort();
    toTaskMoment(*engine);
    if (state.range(1) == 0) switchMapOff(*engine);
    // 2: the pupil on the move, so the map is drawn afresh every frame.
    Transform* pupil = nullptr;
    if (state.range(1) == 2)
        engine->forEachLoadedObject([&](GameObject* g) {
            if (g->name() == "Pupil" && !pupil) pupil = &g->transform();
        });
    float step = 0.02f;
    for (auto _ : state) {
        if (pupil) {
            pupil->setPosition(pupil->position() + Vec3(step, 0, 0));
            step = -step;
        }
        engine->frame(1.0 / 60);
    }
    const char* labels[] = {"minimap off", "minimap on, the pupil still", "minimap on, the pupil walking"};
    state.SetLabel(labels[state.range(1)]);
}
BENCHMARK(BM_LevelHudFrame)->ArgsProduct({{0, 3, 4, 5}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_LevelDrawnFrame)
    ->ArgsProduct({{0, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120)
    ->UseRealTime();

}  // namespace
