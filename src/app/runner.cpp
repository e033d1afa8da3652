/*
 * Runs the game from start to end: reads the script, sets up trace, log, classes, engine and
 * modules, loads a first scene, then steps the engine until a limit or a quit. The order counts: a
 * bad script stops the run before any folder or trace is made. Each turn of the loop lets go of
 * inputs that are due, runs script actions that are due, then advances one frame. runAction
 * presses at once and leaves a Release in the shared list for a later turn.
 */
#include "app/runner.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <SDL.h>  // Required for: the video driver in use

#include "app/demo_blinker.h"
#include "app/game_registry.h"
#include "app/run_automation.h"
#include "core/keys.h"
#include "platform/automation.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/process_status.h"
#include "platform/reflect.h"
#include "platform/render/renderer.h"
#include "platform/settings.h"
#include "platform/trace.h"

namespace bb {

// ---- the run ----------------------------------------------------------------------
namespace {

struct Release {
    double t;
    int kind;  // 0 key, 1 button, 2 pointer
    std::string name;
};

// Window pixels (origin top left) to Input's convention (origin bottom left).
Vec2 toInput(Vec2 p, Vec2 window) { return {p.x, window.y - p.y}; }

Vec2 windowSize() {
    // The first hook answers for all; with no hook the reference size is used, so script taps keep
    // their numbers.
    for (auto* h : AutomationHooks::all()) return h->windowSize();
    return {1280, 720};
}

void pressPointer(Engine& e, Vec2 windowPoint) {
    // A tap at the top of a 720 high window, y 0, becomes y 720. The move goes in before the
    // button so the press lands at the new point.
    Vec2 p = toInput(windowPoint, windowSize());
    e.input().injectMouseMove(p);
    e.input().injectMouseButton(0, true);
}

// now: the unscaled time of the coming frame; dt: the frame time (a press meant to
// last one frame is released before the frame after).
void runAction(Engine& e, const ScriptAction& a, std::vector<Release>& releases, double now, double dt, bool& quit) {
    // Half a frame ahead: at now 2.0 and dt 1/60 the release is due at about 2.008. This turn's
    // releases have already run, so the coming frame sees the press, and the turn at about 2.017
    // lets go. The half step leaves room for rounding.
    const double nextFrame = now + dt * 0.5;
    const std::string& v = a.verb;
    Trace::event("action", {{"line", a.line}, {"action", v}, {"args", a.args}});
    if (v == "key") {
        e.input().injectKey(a.args[0], true);
        releases.push_back({nextFrame, 0, a.args[0]});
    } else if (v == "hold-key") {
        e.input().injectKey(a.args[0], true);
        releases.push_back({now + std::strtod(a.args[1].c_str(), nullptr), 0, a.args[0]});
    } else if (v == "button") {
        e.input().injectButton(a.args[0], true);
        releases.push_back({now + std::strtod(a.args[1].c_str(), nullptr), 1, a.args[0]});
    } else if (v == "tap") {
        // Scales from the 1280 x 720 reference: a tap at 640 360 in a 1024 x 768 window lands at
        // 512 384.
        Vec2 w = windowSize();
        Vec2 p{static_cast<float>(std::strtod(a.args[0].c_str(), nullptr)) * w.x / 1280.0f,
               static_cast<float>(std::strtod(a.args[1].c_str(), nullptr)) * w.y / 720.0f};
        pressPointer(e, p);
        releases.push_back({nextFrame, 2, ""});
    } else if (v == "tap-object" || v == "click") {
        GameObject* g = e.find(a.args[0]);
        // Second try, taking the text as a path in the active scene. A target that is not found is
        // logged and the run goes on.
        if (!g && e.activeScene()) g = e.activeScene()->findPath(a.args[0]);
        if (!g) {
            logf("script line {}: no object \"{}\"", a.line, a.args[0]);
            return;
        }
        std::optional<Vec2> p;
        for (auto* h : AutomationHooks::all()) {
            p = v == "click" ? h->uiScreenPoint(*g) : h->worldScreenPoint(*g);
            if (p) break;
        }
        if (!p) {
            logf("script line {}: \"{}\" is not on screen", a.line, a.args[0]);
            return;
        }
        pressPointer(e, *p);
        releases.push_back({nextFrame, 2, ""});
    } else if (v == "set-int") {
        // The cast keeps the value, as parseInputScript allowed only the range of int.
        e.settings().setInt(a.args[0], static_cast<int>(std::stoll(a.args[1])));
    } else if (v == "set-text") {
        e.settings().setText(a.args[0], a.args[1]);
    } else if (v == "load") {
        e.loadScene(a.args[0]);
    } else if (v == "screenshot") {
        bool ok = false;
        for (auto* h : AutomationHooks::all())
            if ((ok = h->screenshot(a.args[0]))) break;
        if (!ok) logf("script line {}: no screenshot taken (nothing draws in this run)", a.line);
        else Trace::event("screenshot", {{"file", a.args[0]}});
    } else if (v == "quit") {
        quit = true;
    }
}

}  // namespace

int runGame(const RunOptions& o) {
    std::vector<ScriptAction> actions;
    if (!o.script.empty()) {
        std::string text;
        std::string e = readScript(o.script, text);
        if (!e.empty()) {
            std::fprintf(stderr, "brightbell: %s\n", e.c_str());
            return kExitUsage;
        }
        e = parseInputScript(text, std::filesystem::path(o.script).filename().string(), actions);
        if (!e.empty()) {
            std::fprintf(stderr, "brightbell: %s\n", e.c_str());
            return kExitUsage;
        }
    }
    if (!o.trace.empty() && !Trace::open(o.trace)) {
        std::fprintf(stderr, "brightbell: trace %s cannot be written\n", o.trace.c_str());
        return kExitUsage;
    }
    if (o.headless) {
        // The final 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    EngineConfig cfg;
    cfg.dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    cfg.seed = o.seedGiven ? o.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    cfg.headless = o.headless;
    {
        std::error_code ec;
        std::filesystem::create_directories(cfg.dataDir, ec);
        LogSinks::openFile((std::filesystem::path(cfg.dataDir) / "brightbell.log").string());
    }
    registerGameClasses();
    registerDemoClasses();
    if (const auto& refused = ClassRegistry::get().errors(); !refused.empty()) {
        for (const std::string& e : refused) std::fprintf(stderr, "brightbell: %s\n", e.c_str());
        Trace::close();
        return kExitFailed;
    }
    Engine engine(cfg);
    PlatformOptions po;
    po.headless = o.headless;
    po.width = o.width;
    po.height = o.height;
    installPlatformModules(engine, po);
    // Built after the engine, so it is destroyed before it on every return below, and its
    // reference to the engine stays good.
    RunAutomation automation(engine);
    if (const std::string& why = engine.settings().unusableReason(); !why.empty()) {
        std::fprintf(stderr, "brightbell: the saved progress cannot be used: %s; the game does not start, so it "
                             "cannot play over it\n", why.c_str());
        Trace::close();
        return kExitFailed;
    }
    if (!o.headless) {
        // With no display SDL falls back to its offscreen driver: a "window" nobody sees.
        // Only a run that asked for that driver by name gets one.
        Renderer* r = Renderer::of(engine);
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const bool invisible = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
                               !(asked && std::string(asked) == driver);
        if (!r || !r->ok() || invisible) {
            logf("no window could be opened (no video device?); try --headless");
            Trace::close();
            return kExitFailed;
        }
    }

    std::string first = o.scene;
    if (first.empty()) {
        for (const char* candidate : {scenes::Logo, scenes::MainMenu, scenes::Level, "Demo"})
            if (engine.hasScene(candidate)) {
                first = candidate;
                break;
            }
    }
    if (!engine.loadSceneNow(first)) {
        logf("the first scene \"{}\" could not be opened", first);
        Trace::close();
        return kExitFailed;
    }

    // Headless runs and runs with --dt advance by dt whatever the real time is; otherwise dt only
    // sets how long a one-frame press lasts.
    const bool fixedStep = o.headless || o.dt > 0;
    const double dt = o.dt > 0 ? o.dt : 1.0 / 60.0;
    std::vector<Release> releases;
    size_t next = 0;
    bool quit = false;
    int64_t frames = 0;
    auto last = std::chrono::steady_clock::now();
    const auto loopStart = last;
    while (!quit && !engine.quitRequested()) {
        // A negative limit means none; 0 stops before the first frame.
        if (o.frames >= 0 && frames >= o.frames) break;
        double now = engine.time().unscaledTime();
        // Sixty steps of 1/60 can add up to just under 1; without the allowance --seconds 1 would
        // then run a 61st frame.
        if (o.seconds >= 0 && now >= o.seconds - 1e-9) break;
        // Releases due, then the actions due, before the frame sees its input; both
        // with the same allowance for the clock's rounding, so a hold of n frames'
        // time lasts n frames.
        for (size_t i = 0; i < releases.size();) {
            // Releases come before actions, so a key let go and pressed again at the same time
            // ends up down, not up.
            if (releases[i].t <= now + 1e-9) {
                if (releases[i].kind == 0) engine.input().injectKey(releases[i].name, false);
                else if (releases[i].kind == 1) engine.input().injectButton(releases[i].name, false);
                else engine.input().injectMouseButton(0, false);
                // erase moves the next entry into place i, so i advances only when nothing was
                // erased.
                releases.erase(releases.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // Sorted by time, so the loop can stop at the first action not yet due. An action runs at
        // the first frame start at or after its time: with dt 0.2, one at 0.5 runs before the
        // frame at 0.6.
        while (next < actions.size() && actions[next].t <= now + 1e-9) {
            Trace::setClock(engine.time().frameCount(), now);
            runAction(engine, actions[next], releases, now, dt, quit);
            ++next;
        }
        // Leaves before another frame is run; actions due in the same turn, even those after quit
        // in the script, have already been carried out.
        if (quit) break;
        double step = dt;
        if (!fixedStep) {
            auto t = std::chrono::steady_clock::now();
            // Time since the previous turn, so a slow frame makes the next step longer; the first
            // step is close to zero.
            step = std::chrono::duration<double>(t - last).count();
            last = t;
        }
        engine.frame(step);
        ++frames;
    }
    // What a timed run needs: frames over wall-clock seconds, and the memory high mark.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    // Written however the loop ended; the early failures above write no such event.
    Trace::event("quit", {{"frames", frames}, {"wallSeconds", wall}, {"peakResidentKb", processStatusKb("VmHWM")}});
    Trace::close();
    return kExitOk;
}

}  // namespace bb
