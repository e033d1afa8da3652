// Drawing budgets on this machine's software renderer (llvmpipe), 1280 × 720:
//   BM_LevelFrame: a level of 200 props, 20 lit characters and a full HUD, a whole
//     engine frame drawn and waited for. Budgets: >= 60 fps, our own CPU work for
//     the frame (culling, sorting, streaming, uniforms) <= 2 ms (counter cpu_ms),
//     <= 300 draw calls, resident memory < 110 MB.
//   BM_LevelFrameAdaptiveScale: the same in a window, the 3D view's scale adapting
//     (counter render_scale: the mean scale of the timed frames): what the scale buys.
//   BM_StartUpToFirstFrame: window, GL context, shaders and the first drawn frame of
//     a small scene. Budget: <= 200 ms.
// Run: build/bin/render_bench (SDL_VIDEODRIVER=offscreen on a machine without a display).
// Experiments, to see where a frame's time goes: BB_BENCH_ONLY=empty|ground|props,
// BB_NO_HUD=1, BB_NO_SKY=1, BB_NO_SHADOWS=1, BB_SHADOW_SIZE=N, BB_RENDER_SCALE=0.6 (the 3D
// view drawn at that scale and stretched); BB_BENCH_SMAPS=1
// prints the resident memory by mapping.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>  // Required for: getrusage (CPU of the raster threads)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/engine.h"
#include "platform/platform.h"
#include "platform/process_status.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"

namespace bb {
namespace {

// CPU seconds of the whole process (the driver's raster threads included).
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double residentMb(const char* field) { return double(processStatusKb(field)) / 1024.0; }

// Where the resident memory is, by mapping (BB_BENCH_SMAPS=1 prints it).
void printMemoryMap() {
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return;
    char line[512];
    std::string cur;
    std::vector<std::pair<std::string, long>> sums;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long a, b;
        char perms[8];
        if (std::sscanf(line, "%lx-%lx %7s", &a, &b, perms) == 3) {
            const char* slash = std::strrchr(line, '/');
            cur = slash ? std::string(slash + 1) : std::string("[anonymous]");
            if (!cur.empty() && cur.back() == '\n') cur.pop_back();
            continue;
        }
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) {
            auto it = std::find_if(sums.begin(), sums.end(), [&](auto& p) { return p.first == cur; });
            if (it == sums.end()) sums.push_back({cur, kb});
            else it->second += kb;
        }
    }
    std::fclose(f);
    std::sort(sums.begin(), sums.end(), [](auto& a, auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < sums.size() && i < 12; ++i) std::fprintf(stderr, "%8ld kB %s\n", sums[i].second, sums[i].first.c_str());
}

MeshRenderer* shape(Scene& s, GameObject* parent, const char* shapeName, Vec3 pos, Vec3 size, unsigned rgb, bool isStatic) {
    GameObject* g = s.createObject(shapeName, parent);
    g->transform().setLocalPosition(pos);
    auto* mr = g->addComponent<MeshRenderer>();
    mr->shape = shapeName;
    mr->size = size;
    mr->color = Color::hex(rgb);
    mr->isStatic = isStatic;
    return mr;
}

// A chibi pupil from parts, as the characters are built.
GameObject* character(Scene& s, Vec3 at, unsigned shirt) {
    GameObject* root = s.createObject("Pupil");
    root->transform().setPosition(at);
    shape(s, root, "capsule", {0, 0.45f, 0}, {0.55f, 0.8f, 0.55f}, shirt, false);
    shape(s, root, "sphere", {0, 1.0f, 0}, {0.55f, 0.55f, 0.55f}, 0xF1C27D, false);
    shape(s, root, "sphere", {0, 1.15f, 0.05f}, {0.6f, 0.4f, 0.6f}, 0x5A3825, false);
    shape(s, root, "sphere", {-0.1f, 1.03f, -0.25f}, {0.09f, 0.12f, 0.06f}, 0x2B2D42, false);
    shape(s, root, "sphere", {0.1f, 1.03f, -0.25f}, {0.09f, 0.12f, 0.06f}, 0x2B2D42, false);
    shape(s, root, "capsule", {-0.35f, 0.5f, 0}, {0.16f, 0.45f, 0.16f}, shirt, false);
    shape(s, root, "capsule", {0.35f, 0.5f, 0}, {0.16f, 0.45f, 0.16f}, shirt, false);
    shape(s, root, "sphere", {-0.37f, 0.25f, 0}, {0.16f, 0.16f, 0.16f}, 0xF1C27D, false);
    shape(s, root, "sphere", {0.37f, 0.25f, 0}, {0.16f, 0.16f, 0.16f}, 0xF1C27D, false);
    return root;
}

// Stands in for the UI module: a full HUD's worth of quads each frame.
class HudStandIn final : public EngineModule {
public:
    explicit HudStandIn(Renderer& r) : renderer_(r) {
        std::vector<uint8_t> atlas(256 * 256 * 4, 255);
        font_ = r.textures().create(256, 256, atlas.data(), true);
        for (int p = 0; p < 12; ++p) {  // panels, bars, buttons
            Rect rc{20.0f + (p % 6) * 205, 20.0f + (p / 6) * 600, 190, 90};
            hud_.addRect({rc.x + 4, rc.y + 6, rc.width, rc.height}, Color{0, 0, 0, 0.2f});
            hud_.addRect(rc, Color::hex(0xFFF8E7));
            hud_.pushClip(rc);
            for (int g = 0; g < 30; ++g)  // glyphs of its label
                hud_.addRect({rc.x + 8 + g * 6.0f, rc.y + 30, 6, 14}, Color::hex(0x2B2D42), font_, {0.1f, 0.1f, 0.02f, 0.05f});
            hud_.popClip();
        }
        for (int i = 0; i < 8; ++i) hud_.addRect({900.0f + i * 40, 640, 32, 32}, Color::hex(0xFFB703));
    }
    const char* moduleName() const override { return "hud stand-in"; }
    void lateFrame(Engine&) override { renderer_.submitOverlay(hud_, 0); }

private:
    Renderer& renderer_;
    TextureId font_;
    DrawList2D hud_;
};

void buildLevel(Scene& s, std::vector<GameObject*>& pupils) {
    GameObject* cam = s.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 6, -14});
    cam->transform().lookAt(Vec3{0, 0.5f, 4});
    cam->addComponent<Camera>()->useSky = !std::getenv("BB_NO_SKY");
    GameObject* sun = s.createObject("Sun");
    sun->transform().setEulerAngles({50, -30, 0});
    sun->addComponent<Light>();
    const char* only = std::getenv("BB_BENCH_ONLY");  // experiments: "empty", "ground", "props"
    std::string part = only ? only : "";
    if (part == "empty") return;
    shape(s, nullptr, "plane", {0, 0, 0}, {120, 1, 120}, 0x7BC950, true);
    if (part == "ground") return;
    // 200 props: walls, desks, chairs, trees and jars across the school grounds.
    const char* kinds[] = {"roundedBox", "roundedBox", "cylinder", "cone", "sphere"};
    const unsigned colours[] = {0xFFF1D6, 0xE0A45E, 0x4FA3E0, 0x52B788, 0xA8DADC};
    for (int i = 0; i < 200; ++i) {
        float x = float(i % 20) * 3 - 30, z = float(i / 20) * 3 - 4;
        shape(s, nullptr, kinds[i % 5], {x, 0.5f, z}, {1, 1, 1}, colours[i % 5], true);
    }
    if (part == "props") return;
    for (int i = 0; i < 20; ++i)
        pupils.push_back(character(s, {float(i % 5) * 2 - 4, 0, float(i / 5) * 2}, i % 2 ? 0xFFB703 : 0xD9534F));
}

// The pupils walk about and the camera follows at a walking pace (so that the sun's
// shadow box moves as in play).
void animate(std::vector<GameObject*>& pupils, Transform& camera, float t) {
    camera.setPosition({std::sin(t * 0.4f) * 8, 6, -14});
    for (size_t i = 0; i < pupils.size(); ++i) {
        Transform& tr = pupils[i]->transform();
        float a = t + float(i);
        tr.setPosition({float(i % 5) * 2 - 4 + std::sin(a) * 0.5f, std::abs(std::sin(a * 3)) * 0.1f, float(i / 5) * 2});
        tr.setEulerAngles({0, a * 30, 0});
    }
}

// adaptive: a window (on the offscreen driver, no vsync) whose 3D scale follows the
// frame rate, given a few seconds to settle before the frames are timed.
void levelFrames(benchmark::State& state, bool adaptive) {
    state.counters["rss_process_start_mb"] = residentMb("VmRSS");
    registerPlatformClasses();
    Engine engine;
    RendererOptions o;
    o.headless = !adaptive;
    o.vsync = false;
    o.maxFrameRate = 0;  // what a frame costs, not what the display allows
    if (const char* v = std::getenv("BB_SHADOW_SIZE")) o.shadowMapSize = std::atoi(v);
    double rssBefore = residentMb("VmRSS");
    auto* r = engine.addModule(std::make_unique<Renderer>(engine, o));
    state.counters["rss_context_mb"] = residentMb("VmRSS") - rssBefore;
    if (!r->ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    r->setDrawEveryFrame(true);
    if (const char* v = std::getenv("BB_RENDER_SCALE")) r->forceRenderScale(float(std::atof(v)));
    if (!std::getenv("BB_NO_HUD")) engine.addModule(std::make_unique<HudStandIn>(*r));
    Scene& s = engine.newScene("Bench");
    std::vector<GameObject*> pupils;
    buildLevel(s, pupils);
    Transform& cam = engine.find("Main Camera")->transform();
    if (std::getenv("BB_NO_SHADOWS")) engine.findObjectOfType<Light>()->shadows = false;
    engine.frame(1.0 / 60);
    r->finish();
    state.counters["rss_first_frame_mb"] = residentMb("VmRSS");
    if (std::getenv("BB_TRIM")) { malloc_trim(0); state.counters["rss_trim_mb"] = residentMb("VmRSS"); }
    double cpu = 0, worstCpu = 0;
    int drawCalls = 0, triangles = 0;
    float t = 0;
    if (adaptive)
        for (auto settle = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - settle < std::chrono::seconds(6);) {
            t += 1.0f / 60;
            animate(pupils, cam, t);
            engine.frame(1.0 / 60);
            r->finish();
        }
    double scaleSum = 0;
    double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        t += 1.0f / 60;
        animate(pupils, cam, t);
        engine.frame(1.0 / 60);
        r->finish();
        cpu += r->lastFrame().cpuMs;
        worstCpu = std::max(worstCpu, r->lastFrame().cpuMs);
        drawCalls = r->lastFrame().drawCalls;
        triangles = r->lastFrame().triangles;
        scaleSum += r->lastFrame().renderScale;
    }
    state.counters["render_scale"] = scaleSum / double(state.iterations());
    // All threads' CPU per frame: what the frame costs whatever else the machine runs.
    state.counters["process_cpu_ms"] = (processCpuSeconds() - cpuStart) * 1000 / double(state.iterations());
    state.counters["triangles"] = triangles;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["cpu_ms_worst"] = worstCpu;
    state.counters["draw_calls"] = drawCalls;
    state.counters["rss_mb"] = residentMb("VmRSS");
    state.counters["peak_rss_mb"] = residentMb("VmHWM");
    if (std::getenv("BB_BENCH_SMAPS")) printMemoryMap();
}
void BM_LevelFrame(benchmark::State& state) { levelFrames(state, false); }
// The same level in a window whose 3D view may be drawn smaller.
void BM_LevelFrameAdaptiveScale(benchmark::State& state) { levelFrames(state, true); }
// A fixed count runs the set-up once, so the memory figures are those of one level.
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK(BM_LevelFrameAdaptiveScale)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_StartUpToFirstFrame(benchmark::State& state) {
    registerPlatformClasses();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Engine engine;
        RendererOptions o;
        o.headless = true;
        auto* r = engine.addModule(std::make_unique<Renderer>(engine, o));
        r->setDrawEveryFrame(true);
        Scene& s = engine.newScene("Small");
        GameObject* cam = s.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 2, -6});
        cam->addComponent<Camera>();
        s.createObject("Sun")->addComponent<Light>();
        for (int i = 0; i < 10; ++i) shape(s, nullptr, "roundedBox", {float(i) - 5, 0.5f, 0}, {0.8f, 0.8f, 0.8f}, 0xD9534F, false);
        engine.frame(1.0 / 60);
        r->finish();
        // Tearing down is not start-up.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// One iteration: the first start of a process is the one a player waits for (run the
// benchmark alone, --benchmark_filter=StartUp, for a cold figure).
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
}  // namespace bb
