// Physics cost: a level-sized scene of 500 static colliders, 50 dynamic bodies and 20
// trigger volumes (each with a script counting its callbacks). Targets: one fixed step
// in at most 0.5 ms; 1,000 ray casts against the scene in at most 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/game_registry.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace {

using namespace bb;

class Counter : public Behaviour {
public:
    int contacts = 0;
    void onTriggerEnter(Collider&) override { ++contacts; }
    void onTriggerStay(Collider&) override { ++contacts; }
    void onTriggerExit(Collider&) override { ++contacts; }
};

struct Level {
    Engine engine;
    PhysicsWorld* world;
    std::vector<Rigidbody*> bodies;
    uint32_t seed = 12345;
    float rnd() {  // a fixed sequence, so every run measures the same scene
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }

    Level() {
        registerGameClasses();
        world = engine.addModule(std::make_unique<PhysicsWorld>());
        Scene& s = engine.newScene("Bench");
        GameObject* floor = s.createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->size = {120, 1, 120};
        // 499 more pieces of scenery: crates, posts and benches in a grid.
        for (int i = 0; i < 499; ++i) {
            GameObject* g = s.createObject("Prop");
            float x = static_cast<float>(i % 25) * 4.5f - 54, z = static_cast<float>(i / 25) * 5.5f - 52;
            g->transform().setPosition({x, 0.5f, z});
            if (i % 3 == 0) g->addComponent<SphereCollider>()->radius = 0.6f;
            else if (i % 3 == 1) g->addComponent<CapsuleCollider>();
            else g->addComponent<BoxCollider>()->size = {1.5f, 1, 0.8f};
        }
        for (int i = 0; i < 20; ++i) {
            GameObject* g = s.createObject("Volume");
            g->transform().setPosition({static_cast<float>(i % 5) * 20 - 40, 1.5f, static_cast<float>(i / 5) * 20 - 30});
            auto* b = g->addComponent<BoxCollider>();
            b->size = {6, 3, 6};
            b->isTrigger = true;
            g->addComponent<Counter>();
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* g = s.createObject("Ball");
            g->transform().setPosition({rnd() * 100 - 50, 2 + rnd() * 8, rnd() * 100 - 50});
            if (i % 2) g->addComponent<SphereCollider>()->radius = 0.4f;
            else g->addComponent<BoxCollider>()->size = {0.7f, 0.7f, 0.7f};
            bodies.push_back(g->addComponent<Rigidbody>());
        }
        for (int i = 0; i < 300; ++i) step(i);
    }
    // One fixed step. Every third step a body is thrown up again (each one every
    // 3 s: about 1.2 s in the air, then at rest), so some fly while most lie in contact.
    void step(int n) {
        if (n % 3 == 0) {
            Rigidbody* rb = bodies[static_cast<size_t>(n / 3) % bodies.size()];
            // Toward the middle, so none leaves the floor.
            Vec3 p = rb->transform().position();
            rb->velocity = {-p.x * 0.05f + rnd() * 2 - 1, 6, -p.z * 0.05f + rnd() * 2 - 1};
        }
        world->fixedStep(engine, Time::kFixedStep);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level;
    int n = 0;
    for (auto _ : state) level.step(n++);
    state.counters["contacts"] = static_cast<double>(level.world->contactCount());
    state.counters["colliders"] = static_cast<double>(level.world->colliderCount());
    float lowest = 1e9f;
    int volumeContacts = 0;
    for (Rigidbody* rb : level.bodies) lowest = std::min(lowest, rb->transform().position().y);
    for (Counter* c : level.engine.findObjectsOfType<Counter>()) volumeContacts += c->contacts;
    state.counters["lowestBody"] = lowest;
    state.counters["volumeCallbacks"] = volumeContacts;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_Raycast1000(benchmark::State& state) {
    Level level;
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 1000; ++i) {
        Vec3 from{level.rnd() * 110 - 55, 1 + level.rnd() * 20, level.rnd() * 110 - 55};
        // Mostly taps from above (a camera looking down), some across the ground.
        Vec3 dir = i % 4 == 0 ? Vec3(level.rnd() - 0.5f, -0.05f, level.rnd() - 0.5f) : Vec3(level.rnd() * 0.6f - 0.3f, -1, level.rnd() * 0.6f - 0.3f);
        rays.push_back({from, dir});
    }
    level.world->syncTransforms();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        RaycastHit h;
        for (auto& r : rays) hits += level.world->raycast(r.first, r.second, h, 60.0f);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

}  // namespace
