// The engine: one main loop that owns time, scenes, sequences and the modules.
//
// One frame, in order (Engine::frame):
//   1. clocks advance (scaled = real × time scale); modules' beginFrame (window
//      events are injected into Input there); then the engine itself calls
//      Input::beginFrame() once (no module calls it)
//   2. pending starts run (class execution order, then creation order)
//   3. fixed steps, one per 0.02 s of scaled time (at most kMaxFixedSteps):
//      fixedUpdate of every behaviour, then each module's fixedStep (physics and
//      its contact callbacks)
//   4. pending starts again (objects made in step 3)
//   5. update of every behaviour (objects made now start next frame)
//   6. invokes due, then sequences resumed
//   7. lateUpdate of every behaviour; modules' lateFrame (cameras, UI layout, audio)
//   8. end of frame: timed destructions fall due, destroyed objects are removed,
//      and a requested scene load happens (the last request of the frame wins)
//   9. modules' render
#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/time.h"

namespace bb {

class Behaviour;
class Settings;
class Input;
struct OpInfo;

// A part of the engine with its own per-frame work (physics, input, drawing, audio).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual const char* moduleName() const = 0;
    virtual void beginFrame(Engine&) {}
    virtual void fixedStep(Engine&, float dt) {}
    virtual void lateFrame(Engine&) {}
    virtual void render(Engine&) {}
    virtual void sceneLoaded(Engine&, Scene&) {}
    virtual void sceneUnloading(Engine&, Scene&) {}
};

// A background scene load: progress from 0 to 1, done once the scene is active.
struct AsyncLoad {
    std::string scene;
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

struct EngineConfig {
    std::string dataDir;     // where settings.db and the log live; empty: no store
    uint64_t seed = 1;
    bool headless = false;
};

class Engine {
public:
    static constexpr int kMaxFixedSteps = 8;  // catch-up cap per frame

    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- services -----------------------------------------------------------
    Time& time() { return time_; }
    Random& random() { return random_; }
    Settings& settings();
    Input& input();
    SequenceScheduler& sequences() { return sequences_; }
    const EngineConfig& config() const { return config_; }

    // ---- modules ------------------------------------------------------------
    template <class M>
    M* addModule(std::unique_ptr<M> m) {
        M* raw = m.get();
        modules_.push_back(std::move(m));
        return raw;
    }
    template <class M>
    M* module() const {
        for (auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.get())) return p;
        return nullptr;
    }

    // ---- frame --------------------------------------------------------------
    // Runs one whole frame of realSeconds of real time.
    void frame(double realSeconds);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // ---- scenes -------------------------------------------------------------
    // Names of the scenes the game has (assets/scenes/*.json).
    const std::vector<std::string>& sceneNames() const { return sceneNames_; }
    bool hasScene(std::string_view name) const;
    void setSceneFolder(std::string folder);
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    // The store of object templates (prefabs); never running.
    Scene& templateScene() { return *templates_; }
    // Loads at the end of this frame; false (and a log line) when the name is unknown.
    bool loadScene(const std::string& name);
    // Loads over the next frames, reporting progress; never blocks.
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    // Loads a scene now, outside the frame loop (start-up and tests). False on a fault.
    bool loadSceneNow(const std::string& name);
    // Makes an empty running scene (tests and code-built scenes).
    Scene& newScene(const std::string& name);
    void dontDestroyOnLoad(GameObject& g);

    // ---- objects ------------------------------------------------------------
    GameObject* instantiate(const GameObject& templ, GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject& templ, Vec3 position, Quat rotation);
    // A copy placed in a given scene (scene files place prefab copies while loading).
    GameObject* instantiateIn(Scene& target, const GameObject& templ, GameObject* parent);
    // Marks for removal at the end of the frame (after delay seconds of scaled time).
    void destroy(GameObject* g, float delay = 0);
    void destroy(Component* c);
    // A prefab by name (assets/prefabs/NAME.json), loaded once; nullptr on a fault.
    GameObject* prefab(const std::string& name);
    // Why the prefab could not be had ("prefab Desk.json: /objects/0/layer: …"); empty when it could.
    const std::string& prefabError(const std::string& name) const;

    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachLoadedObject([&](GameObject* g) {
            if (!found) found = g->getComponent<T>();
        }, includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachLoadedObject([&](GameObject* g) { g->appendComponents(out); }, includeInactive);
        return out;
    }
    template <class F>
    void forEachLoadedObject(F&& f, bool includeInactive = false) const {
        if (active_) active_->forEachObject(f, includeInactive);
        persistent_->forEachObject(f, includeInactive);
    }

    // ---- invoke by name ----------------------------------------------------
    void invoke(Behaviour& b, std::string_view op, float delay, float period);
    void cancelInvoke(Behaviour& b, std::string_view op);  // empty op: all
    bool isInvoking(const Behaviour& b, std::string_view op) const;

    // Runs a script call, catching a stale reference or other error so one faulty
    // script cannot stop the frame.
    template <class F>
    static void guarded(const char* what, Component& c, F&& f);

    // ---- counts (tests, benchmarks, inspector) ---------------------------------
    size_t dispatchCount() const { return dispatch_.size(); }
    // Every started, active and enabled behaviour, in no order the caller may rely on;
    // an entry may be nullptr (one that stopped this frame). Per-frame passes over a
    // few of them read this instead of walking every object.
    const std::vector<Behaviour*>& runningBehaviours() const { return dispatch_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Scene;
    friend class SceneFileLoader;

    // lifecycle plumbing
    void componentActivated(Component& c);    // after onEnable
    void componentDeactivated(Component& c);  // after onDisable
    void queueStart(Behaviour& b);
    void runPendingStarts();
    void dispatchFixedUpdate();
    void dispatchUpdate();
    void dispatchLateUpdate();
    void runInvokes();
    void endOfFrame();
    // Marks g's subtree destroyed; with `into`, also lists the whole subtree (marked
    // before or not) depth first, parents before children.
    void markDestroyed(GameObject& g, std::vector<GameObject*>* into = nullptr);
    void retire(Component& c);  // a destroyed component leaves the dispatch and its sequences end
    // Runs the disable and destroy hooks of each subtree, then frees them all, in
    // time linear in what is removed (and in the lists it is removed from).
    void removeNow(const std::vector<GameObject*>& tops);
    // The same for subtrees already listed: `all` holds them one after another, each
    // starting at its index in `starts`. A whole scene going (`whole`) hands over its
    // objects in one move rather than a sweep of its lists.
    void removeListed(const std::vector<GameObject*>& tops, const std::vector<GameObject*>& all,
                      const std::vector<size_t>& starts, Scene* whole);
    void unload(Scene& s);
    void activateScene(std::unique_ptr<Scene> s);
    void compactDispatch();
    void stepAsyncLoads();
    std::unique_ptr<Scene> buildScene(const std::string& name);
    const std::vector<GameObject*>* taggedObjects(std::string_view tag) const;

    EngineConfig config_;
    Time time_;
    Random random_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Input> input_;
    SequenceScheduler sequences_;
    std::vector<std::unique_ptr<EngineModule>> modules_;

    std::string sceneFolder_;
    std::vector<std::string> sceneNames_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::string pendingLoad_;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    std::unique_ptr<Scene> asyncBuilt_;
    int asyncStage_ = 0;

    std::vector<Behaviour*> dispatch_;  // active, enabled, started behaviours
    bool dispatchDirty_ = false;        // unsorted entries appended
    size_t dispatchHoles_ = 0;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct TimedDestroy {
        Ref<GameObject> target;
        double at;
    };
    std::vector<TimedDestroy> timedDestroys_;
    struct Invocation {
        Ref<Behaviour> owner;
        const OpInfo* op;
        double at;
        double period;  // 0: once
        bool cancelled;
    };
    std::vector<Invocation> invocations_;
    std::vector<std::pair<std::string, GameObject*>> prefabs_;
    std::vector<std::string> prefabsLoading_;  // a prefab that names itself is refused
    std::vector<std::pair<std::string, std::string>> prefabErrors_;
    bool quit_ = false;
    // findWithTag's index (engine.cpp): objects by tag, in walk order.
    mutable std::map<std::string, std::vector<GameObject*>, std::less<>> tagIndex_;
    mutable uint64_t tagIndexStamp_ = ~uint64_t(0);
    mutable const Scene* tagIndexScene_ = nullptr;
};

}  // namespace bb

#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {
template <class F>
void Engine::guarded(const char* what, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logf("{} of {} on \"{}\" stopped: {}", what, c.classInfo() ? c.classInfo()->name : "component",
             c.gameObject().name(), e.what());
    }
}
}  // namespace bb
