// Animation cost per frame: 30 characters, each with three layers playing (the base
// walk or run cycle, the upper-body aim and the arms' recoil), clips blended and the
// poses written to the parts. Target: at most 0.5 ms per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/game_registry.h"
#include "platform/anim/animator.h"
#include "platform/anim/rig.h"
#include "platform/assets.h"
#include "platform/engine.h"

namespace {

using namespace bb;

struct Crowd {
    Engine engine;
    std::vector<Animator*> animators;
    explicit Crowd(int n) {
        registerGameClasses();
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        Scene& scene = engine.newScene("Crowd");
        for (int i = 0; i < n; ++i) {
            GameObject* model = buildHumanoidRig(scene, "Pupil" + std::to_string(i));
            auto* a = model->addComponent<Animator>();
            a->setController("humanoid");
            a->setFloat("Speed", i % 2 ? 1.5f : 4.0f);  // half walk, half run
            a->setLayerWeight(a->getLayerIndex("UperBody"), 1);
            a->setLayerWeight(a->getLayerIndex("Arms"), 1);
            a->setBool("Fire", true);
            animators.push_back(a);
        }
        for (int f = 0; f < 30; ++f) engine.frame(1.0 / 60);  // starts, and the first blends
        // Measure what the target names: every layer busy.
        for (Animator* a : animators)
            if (a->currentState(2) != "shoot" || a->currentState(0) == "Idle") std::abort();
    }
};

void BM_Animate30CharactersThreeLayers(benchmark::State& state) {
    Crowd crowd(30);
    for (auto _ : state)
        for (Animator* a : crowd.animators) a->evaluate(1.0f / 60);
    state.SetLabel("per frame of 30 characters");
}
BENCHMARK(BM_Animate30CharactersThreeLayers)->Unit(benchmark::kMicrosecond);

// The same through whole engine frames (dispatch included).
void BM_EngineFrameWith30AnimatedCharacters(benchmark::State& state) {
    Crowd crowd(30);
    for (auto _ : state) crowd.engine.frame(1.0 / 60);
}
BENCHMARK(BM_EngineFrameWith30AnimatedCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace
