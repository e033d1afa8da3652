// The level controller's per-frame work in the shipped level scene: its watch (clock,
// timer text, key L, the targets count) and the HUD's per-frame updates (the bars and
// the celebration camera). Target: at most 0.05 ms per frame for the two together.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/game_registry.h"
#include "core/keys.h"
#include "levelplay/NewHealthBarC.h"
#include "levelplay/QuestManager.h"
#include "levelplay/QuestProgress.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/settings.h"

namespace {

using namespace bb;

struct Level {
    Engine engine;
    QuestManager* qm = nullptr;
    NewHealthBarC* bars = nullptr;
    QuestProgress* camera = nullptr;

    explicit Level(int quest) {
        registerGameClasses();
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        engine.setSceneFolder(std::string(BB_SOURCE_ASSETS) + "/scenes");
        engine.settings().setInt(keys::Quest, quest);
        if (!engine.loadSceneNow(scenes::Level)) std::abort();
        engine.forEachLoadedObject([&](GameObject* g) {
            if (!qm) qm = g->getComponent<QuestManager>();
            if (!bars) bars = g->getComponent<NewHealthBarC>();
            if (!camera) camera = g->getComponent<QuestProgress>();
        });
        if (!qm || !bars || !camera) std::abort();
        // Past the opening shot, the task confirmed, the clock running: the busy case.
        for (int f = 0; f < 300; ++f) engine.frame(1.0 / 60);
        qm->Startok();
        qm->KeepTimming = true;
        qm->Timeleft = 1e6f;
        for (int f = 0; f < 10; ++f) engine.frame(1.0 / 60);
    }
};

void BM_LevelWatchAndHudUpdate(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.qm->update();
        level.bars->update();
        level.camera->update();
    }
    state.SetLabel("controller watch + HUD bars + celebration camera, per frame");
}
BENCHMARK(BM_LevelWatchAndHudUpdate)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

// The whole level scene's frame without drawing (every script's update included).
void BM_LevelSceneFrameWithoutDrawing(benchmark::State& state) {
    Level level(0);
    for (auto _ : state) level.engine.frame(1.0 / 60);
}
BENCHMARK(BM_LevelSceneFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
