// The per-frame work of the level's markers and pointers and of the HUD walk-through
// while it runs: an arrow per selectable character, two bobbing pointers, a facing
// marker, a minimap mark and the canvas script. Target: at most 0.02 ms per frame
// for all of them together.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/game_registry.h"
#include "core/keys.h"
#include "levelplay/CanvasScript.h"
#include "levelplay/MinimapMark.h"
#include "levelplay/Pointer.h"
#include "levelplay/Target.h"
#include "levelplay/arrow.h"
#include "platform/engine.h"
#include "platform/settings.h"
#include "player/PlayerInputControllerC.h"

namespace {

using namespace bb;

struct Markers {
    Engine engine;
    std::vector<Behaviour*> scripts;

    explicit Markers(bool walkThrough) {
        registerGameClasses();
        Scene& scene = engine.newScene("Level");
        engine.settings().setText(keys::TutorialAccess, walkThrough ? "true" : "");
        GameObject* pupil = scene.createObject("Pupil");
        pupil->setTag("Player");
        auto* pc = pupil->addComponent<PlayerInputControllerC>();
        GameObject* goal = scene.createObject("Goal");
        goal->transform().setPosition({12, 0, 30});
        for (int i = 0; i < 4; ++i) {
            auto* a = scene.createObject("Arrow" + std::to_string(i), pupil)->addComponent<arrow>();
            a->destination = goal;
            scripts.push_back(a);
        }
        for (int i = 0; i < 2; ++i) {
            auto* p = scene.createObject("Pointer" + std::to_string(i))->addComponent<Pointer>();
            p->finalPosition = {0, 1, 0};
            scripts.push_back(p);
        }
        scripts.push_back(scene.createObject("Marker")->addComponent<Target>());
        auto* mark = scene.createObject("MinimapMark")->addComponent<MinimapMark>();
        mark->target = pupil;
        scripts.push_back(mark);
        auto* canvas = scene.createObject("HUD")->addComponent<CanvasScript>();
        canvas->playerList = {pupil, nullptr, nullptr};
        scripts.push_back(canvas);
        engine.frame(1.0 / 60);
        pc->tutorial = walkThrough;
        for (int f = 0; f < 30; ++f) engine.frame(1.0 / 60);
        pupil->transform().setPosition({3, 0, 4});
    }
};

void BM_MarkersPointersAndWalkThrough(benchmark::State& state) {
    Markers level(state.range(0) != 0);
    for (auto _ : state)
        for (Behaviour* b : level.scripts) b->update();
    state.SetLabel(state.range(0) ? "walk-through started" : "walk-through dormant");
}
BENCHMARK(BM_MarkersPointersAndWalkThrough)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same scene's whole frame without drawing: the scripts' updates, the pointers'
// scheduled swaps and the walk-through's waiting step as the engine runs them.
void BM_MarkerSceneFrame(benchmark::State& state) {
    Markers level(state.range(0) != 0);
    for (auto _ : state) level.engine.frame(1.0 / 60);
    state.SetLabel(state.range(0) ? "walk-through started" : "walk-through dormant");
}
BENCHMARK(BM_MarkerSceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
