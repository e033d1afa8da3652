// The engine core's budgets: dispatch, sequences, templates, scene files, settings.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/scene_file.h"
#include "platform/settings.h"

namespace bb {
namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;
    int counter = 0;
    static void reflect(ClassBuilder<Spinner>& c) { c.field("angle", &Spinner::angle).field("counter", &Spinner::counter); }
    void update() override { angle += 1.0f; }
    Sequence Sleeper() {
        for (;;) co_await wait(1000.0f);
    }
    Sequence Short() { co_await wait(0.0f); }
};

void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    ClassRegistry::get().add<Spinner>("Spinner");
}

std::filesystem::path tempDir() {
    auto p = std::filesystem::temp_directory_path() / ("bb-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(p);
    return p;
}

// Update dispatched to 10,000 enabled behaviours (target: 0.2 ms a frame).
void BM_UpdateDispatch10k(benchmark::State& state) {
    registerOnce();
    Engine e;
    Scene& s = e.newScene("Bench");
    for (int i = 0; i < 10000; ++i) s.createObject("o")->addComponent<Spinner>();
    e.frame(1.0 / 60);
    for (auto _ : state) e.frame(1.0 / 60);
    state.SetLabel("whole frame with 10,000 updating behaviours");
}
BENCHMARK(BM_UpdateDispatch10k)->Unit(benchmark::kMicrosecond);

// 10,000 sequences waiting (target: resuming them at most 1 ms a frame).
void BM_Waiting10kSequences(benchmark::State& state) {
    registerOnce();
    Engine e;
    Scene& s = e.newScene("Bench");
    auto* sp = s.createObject("o")->addComponent<Spinner>();
    for (int i = 0; i < 10000; ++i) sp->startSequence(sp->Sleeper());
    e.frame(1.0 / 60);
    for (auto _ : state) e.sequences().resume();
}
BENCHMARK(BM_Waiting10kSequences)->Unit(benchmark::kMicrosecond);

// Starting and finishing a sequence (scripts start one a frame while a condition holds).
void BM_StartAndFinishSequence(benchmark::State& state) {
    registerOnce();
    Engine e;
    auto* sp = e.newScene("Bench").createObject("o")->addComponent<Spinner>();
    e.frame(1.0 / 60);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) sp->startSequence(sp->Short());
        e.sequences().resume();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StartAndFinishSequence)->Unit(benchmark::kMicrosecond);

// A 20-object template copied and removed (target: 20 us).
void BM_InstantiateAndRemove20(benchmark::State& state) {
    registerOnce();
    Engine e;
    Scene& s = e.newScene("Bench");
    GameObject* root = s.createObject("Template");
    root->setActive(false);
    GameObject* parent = root;
    for (int i = 1; i < 20; ++i) {
        GameObject* c = s.createObject("part" + std::to_string(i), i % 4 == 0 ? root : parent);
        c->addComponent<Spinner>();
        parent = c;
    }
    for (auto _ : state) {
        GameObject* copy = e.instantiate(*root);
        e.destroy(copy);
        e.frame(0);  // removal happens at the end of the frame
    }
}
BENCHMARK(BM_InstantiateAndRemove20)->Unit(benchmark::kMicrosecond);

// A running scene of n objects for the unload cases: a root with four children each,
// every object with a behaviour, every tenth waiting in a sequence.
void fillScene(Engine& e, int n) {
    Scene& s = e.newScene("Full");
    GameObject* root = nullptr;
    for (int i = 0; i < n; ++i) {
        GameObject* g = s.createObject("o" + std::to_string(i), i % 5 == 0 ? nullptr : root);
        if (i % 5 == 0) root = g;
        auto* sp = g->addComponent<Spinner>();
        if (i % 10 == 0) sp->startSequence(sp->Sleeper());
    }
    e.frame(1.0 / 60);
}

// Unloading a running scene of N objects by opening an empty one. Removal is linear
// in what is removed: 8,000 objects cost at most 4.5 times what 2,000 do. Here the
// scene was just built, so 2,000 objects are still in a core's cache and 8,000 only
// partly; the 32,000 case shows the growth once neither is.
void BM_UnloadScene(benchmark::State& state) {
    registerOnce();
    const int n = static_cast<int>(state.range(0));
    Engine e;
    for (auto _ : state) {
        state.PauseTiming();
        fillScene(e, n);
        state.ResumeTiming();
        e.newScene("Empty");
    }
    state.SetLabel(std::to_string(n) + " objects");
}
BENCHMARK(BM_UnloadScene)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The same with every size starting from cold caches, as a real unload comes long
// after the scene was built: 64 MB (twice the last-level cache) are written between
// the build and the timed unload.
void BM_UnloadSceneCold(benchmark::State& state) {
    registerOnce();
    const int n = static_cast<int>(state.range(0));
    std::vector<char> sweep(64u << 20);
    Engine e;
    for (auto _ : state) {
        state.PauseTiming();
        fillScene(e, n);
        for (std::size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<char>(sweep[i] + 1);
        benchmark::DoNotOptimize(sweep.data());
        benchmark::ClobberMemory();
        state.ResumeTiming();
        e.newScene("Empty");
    }
    state.SetLabel(std::to_string(n) + " objects, cold caches");
}
// A fixed count: each iteration's set-up (the build and the 64 MB) costs far more
// than what is timed.
BENCHMARK(BM_UnloadSceneCold)->Arg(2000)->Arg(8000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadSceneCold)->Arg(32000)->Iterations(40)->Unit(benchmark::kMillisecond);

// Destroying N root objects at once (each with a behaviour), removed at the end of
// the frame: linear in what is destroyed too.
void BM_DestroyObjects(benchmark::State& state) {
    registerOnce();
    const int n = static_cast<int>(state.range(0));
    Engine e;
    Scene& s = e.newScene("Full");
    std::vector<GameObject*> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.clear();
        for (int i = 0; i < n; ++i) made.push_back(s.createObject("o"));
        for (GameObject* g : made) g->addComponent<Spinner>();
        e.frame(1.0 / 60);
        state.ResumeTiming();
        for (GameObject* g : made) e.destroy(g);
        e.frame(0);
    }
    state.SetLabel(std::to_string(n) + " objects");
}
BENCHMARK(BM_DestroyObjects)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Parsing and building a 5,000-object scene file (target: 100 ms).
void BM_Load5000ObjectScene(benchmark::State& state) {
    registerOnce();
    auto dir = tempDir();
    std::ofstream f(dir / "Big.json");
    f << "{\"objects\": [";
    for (int i = 0; i < 5000; ++i) {
        if (i) f << ",";
        f << "{\"name\": \"o" << i << "\", \"position\": [" << i << ", 0, 1], \"rotation\": [0, 90, 0], "
          << "\"components\": [{\"type\": \"Spinner\", \"fields\": {\"angle\": 1.5, \"counter\": " << i << "}}]}";
    }
    f << "]}";
    f.close();
    Engine e;
    for (auto _ : state) {
        Scene s(e, "Big");
        SceneFileError err;
        if (!SceneFileLoader::loadScene(e, (dir / "Big.json").string(), s, err)) state.SkipWithError(err.message().c_str());
        state.PauseTiming();
        for (GameObject* r : std::vector<GameObject*>(s.roots())) e.destroy(r);
        e.frame(0);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

// Reading a stored key (target: 100 ns).
void BM_SettingsRead(benchmark::State& state) {
    auto dir = tempDir();
    Settings s((dir / "settings.db").string());
    s.setInt("Quest", 3);
    for (auto _ : state) benchmark::DoNotOptimize(s.getInt("Quest"));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsRead);

// One durable write (target: 5 ms).
void BM_SettingsDurableWrite(benchmark::State& state) {
    auto dir = tempDir();
    Settings s((dir / "settings.db").string());
    int i = 0;
    for (auto _ : state) s.setInt("Quest", ++i);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsDurableWrite)->Unit(benchmark::kMicrosecond);

// The empty frame loop (target: at least 100,000 frames a second, i.e. <= 10 us).
void BM_EmptyFrame(benchmark::State& state) {
    Engine e;
    e.newScene("Empty");
    for (auto _ : state) e.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace bb
