// How long each front-end scene takes to open: the scene file read and built, every
// object woken and started, and its first frame drawn offscreen. Target: at most
// 100 ms per scene (median of the repetitions; run with SDL_VIDEODRIVER=offscreen).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/game_registry.h"
#include "core/keys.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"
#include "platform/settings.h"

namespace {

using namespace bb;

const char* kScenes[] = {"Logo", "MainMenu", "CrazyLevelScene", "Class Selection", "Loading", "Showroom", "CutScene",
                         "ClipViewer"};

void BM_FrontendSceneOpens(benchmark::State& state) {
    const char* name = kScenes[state.range(0)];
    registerGameClasses();
    Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
    EngineConfig cfg;
    cfg.headless = true;
    Engine engine(cfg);
    PlatformOptions po;
    po.headless = true;
    installPlatformModules(engine, po);
    // Headless runs skip frames nobody looks at; a player looks at this one.
    if (Renderer* r = Renderer::of(engine)) r->setDrawEveryFrame(true);
    engine.setSceneFolder(std::string(BB_SOURCE_ASSETS) + "/scenes");
    engine.settings().setInt(keys::PrivacyPolicy, 1);
    // A scene that loads another at once ("Loading") is measured up to its first frame.
    engine.settings().setInt(keys::Quest, 0);
    if (!engine.loadSceneNow("Logo")) std::abort();  // the drawing and the fonts warmed up
    engine.frame(1.0 / 60);
    for (auto _ : state) {
        if (!engine.loadSceneNow(name)) std::abort();
        engine.frame(1.0 / 60);
    }
    state.SetLabel(name);
}
BENCHMARK(BM_FrontendSceneOpens)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
