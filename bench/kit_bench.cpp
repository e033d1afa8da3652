// Character AI cost per frame: 20 enemies with EnemyAI around the player (chasing
// and attacking) and 2 companions with CompanionAI fighting beside it, each moving
// through its character controller. Target: at most 0.3 ms per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/game_registry.h"
#include "platform/engine.h"
#include "platform/kit/kit.h"
#include "platform/physics/physics.h"

namespace {

using namespace bb;

struct Arena {
    Engine engine;
    std::vector<Behaviour*> ais;
    GameObject* add(Scene& s, const std::string& name, Vec3 at, const char* tag) {
        GameObject* g = s.createObject(name);
        g->setTag(tag);
        g->transform().setPosition(at + Vec3(0, 0.6f, 0));
        auto* cc = g->addComponent<CharacterController>();
        cc->radius = 0.3f;
        cc->height = 1.2f;
        g->addComponent<CharacterStatus>();
        return g;
    }
    Arena() {
        registerGameClasses();
        engine.addModule(std::make_unique<PhysicsWorld>());
        Scene& s = engine.newScene("Arena");
        GameObject* floor = s.createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->size = {200, 1, 200};
        GameObject* hero = add(s, "Hero", {0, 0, 0}, "Player");
        hero->getComponent<CharacterStatus>()->dodge = true;  // lives through the run
        for (int i = 0; i < 20; ++i) {
            float a = i * 0.314159f;
            float r = 4.0f + (i % 3) * 3.0f;  // some attacking, some still closing in
            GameObject* e = add(s, "Monster" + std::to_string(i), {r * std::cos(a), 0, r * std::sin(a)}, "Enemy");
            e->getComponent<CharacterStatus>()->dodge = true;
            ais.push_back(e->addComponent<EnemyAI>());
        }
        for (int i = 0; i < 2; ++i) {
            GameObject* c = add(s, "Friend" + std::to_string(i), {i ? 2.0f : -2.0f, 0, -2}, "Untagged");
            auto* ai = c->addComponent<CompanionAI>();
            ai->master = hero;
            ais.push_back(ai);
        }
        for (int f = 0; f < 30; ++f) engine.frame(1.0 / 60);
    }
};

// The AIs' own frame: one update of each (the clock stands at a 60 Hz frame).
void BM_Update20EnemiesAnd2Companions(benchmark::State& state) {
    Arena arena;
    for (auto _ : state)
        for (Behaviour* b : arena.ais) b->update();
    state.SetLabel("per frame of 22 AIs");
}
BENCHMARK(BM_Update20EnemiesAnd2Companions)->Unit(benchmark::kMicrosecond);

// Whole engine frames with the arena (physics steps included).
void BM_EngineFrameWith22Ais(benchmark::State& state) {
    Arena arena;
    for (auto _ : state) arena.engine.frame(1.0 / 60);
}
BENCHMARK(BM_EngineFrameWith22Ais)->Unit(benchmark::kMicrosecond);

}  // namespace
