/*
 * Runs the frame and owns the running scene, the persistent objects and the templates. frame()
 * moves the clock on, then drives starts, fixed steps, updates, invocations, sequences, late
 * updates and rendering, with the modules called in between. A script enters dispatch_ only once
 * its start() has been called, and leaves it by having its slot set to null, so loops under way
 * keep their indices. destroy() marks and queues, and endOfFrame() runs the destroy hooks, frees
 * the memory and carries out requested scene loads. loadSceneNow() and newScene() instead replace
 * the scene at once.
 */
#include "platform/engine.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "platform/assets.h"
#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/scene_file.h"
#include "platform/settings.h"
#include "platform/trace.h"

namespace bb {

// ---- construction ---------------------------------------------------------------
Engine::Engine(EngineConfig cfg) : config_(std::move(cfg)), random_(config_.seed) {
    std::string store;
    if (!config_.dataDir.empty()) {
        // With an error code, a folder that cannot be made does not throw out of the constructor.
        std::error_code ec;
        std::filesystem::create_directories(config_.dataDir, ec);
        store = (std::filesystem::path(config_.dataDir) / "settings.db").string();
    }
    settings_ = std::make_unique<Settings>(store);
    input_ = std::make_unique<Input>();
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    // Running from the start, so what is placed here can wake at once. The templates scene below
    // is left not running, and instantiateIn() wakes objects only in a running scene.
    persistent_->running_ = true;
    templates_ = std::make_unique<Scene>(*this, "Templates");
    time_.onTimeScaleChanged = [](float v) { Trace::event("timescale", {{"value", v}}); };
    setSceneFolder(Assets::get().sourceRoot() + "/scenes");
}

// All three scenes are unloaded before any is freed, so destroy hooks still find the other scenes.
// The modules go last, since unload() calls each of them.
Engine::~Engine() {
    if (active_) unload(*active_);
    unload(*persistent_);
    unload(*templates_);
    sequences_.sweep();
    active_.reset();
    persistent_.reset();
    templates_.reset();
    modules_.clear();
}

Settings& Engine::settings() { return *settings_; }
Input& Engine::input() { return *input_; }

// ---- scenes -------------------------------------------------------------------
void Engine::setSceneFolder(std::string folder) {
    sceneFolder_ = std::move(folder);
    sceneNames_.clear();
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(sceneFolder_, ec))
        // A link that loops, or leads nowhere, is no scene (and must not stop the start).
        if (std::error_code fe; e.is_regular_file(fe) && e.path().extension() == ".json")
            sceneNames_.push_back(e.path().stem().string());
    // A directory is listed in no particular order; sorting gives the same list on every run.
    std::sort(sceneNames_.begin(), sceneNames_.end());
}

bool Engine::hasScene(std::string_view name) const {
    return std::find(sceneNames_.begin(), sceneNames_.end(), name) != sceneNames_.end();
}

// Only notes the request: true means the name is known, not that the scene has loaded.
// endOfFrame() builds it, and if that fails the current scene stays.
bool Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        logf("scene \"{}\" is not in the game's list of scenes", name);
        return false;
    }
    pendingLoad_ = name;  // the last request of the frame wins
    // The asynchronous load gives way to this newer request. It is marked done as well as failed,
    // so a script waiting for isDone does not wait for ever.
    if (pendingAsync_) {
        pendingAsync_->failed = true;
        pendingAsync_->isDone = true;
        pendingAsync_.reset();
        asyncBuilt_.reset();
    }
    return true;
}

// The result is never null: an unknown name gives an operation that is already done and failed. A
// new request replaces an earlier one of either kind, so at most one load is waiting after this
// call.
std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene = name;
    if (!hasScene(name)) {
        logf("scene \"{}\" is not in the game's list of scenes", name);
        op->failed = true;
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    if (pendingAsync_) {
        pendingAsync_->failed = true;
        pendingAsync_->isDone = true;
    }
    pendingLoad_.clear();
    pendingAsync_ = op;
    asyncBuilt_.reset();
    asyncStage_ = 0;
    return op;
}

std::unique_ptr<Scene> Engine::buildScene(const std::string& name) {
    auto scene = std::make_unique<Scene>(*this, name);
    std::string path = (std::filesystem::path(sceneFolder_) / (name + ".json")).string();
    SceneFileError err;
    if (!SceneFileLoader::loadScene(*this, path, *scene, err)) {
        logLine(err.message());
        logf("scene \"{}\" not loaded; staying in \"{}\"", name, active_ ? active_->name() : std::string("(none)"));
        // What the loader had made before it failed goes through the normal unload, which takes it
        // out of the destroy queues and ends its sequences before the scene is freed.
        unload(*scene);
        return nullptr;
    }
    return scene;
}

// The new scene is built in full before the old one is touched, so a failure changes nothing. On
// success the old scene's objects are already freed when this returns, and pointers to them must
// not be used.
bool Engine::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) {
        logf("scene \"{}\" is not in the game's list of scenes", name);
        return false;
    }
    auto s = buildScene(name);
    if (!s) return false;
    activateScene(std::move(s));
    return true;
}

Scene& Engine::newScene(const std::string& name) {
    activateScene(std::make_unique<Scene>(*this, name));
    return *active_;
}

void Engine::activateScene(std::unique_ptr<Scene> s) {
    if (active_) {
        unload(*active_);
        sequences_.sweep();
        active_.reset();
    }
    active_ = std::move(s);
    active_->running_ = true;
    GameObject::hierarchyChanged();  // the running scene is searched first
    // A copy, because scripts woken by the loop can add roots or move them to another scene. A
    // root destroyed meanwhile is only marked, so it can still be asked whether it is alive.
    std::vector<GameObject*> roots = active_->roots();
    for (GameObject* r : roots)
        if (r->alive()) r->updateHierarchyActive(true);
    Trace::event("scene", {{"name", active_->name()}});
    for (auto& m : modules_) m->sceneLoaded(*this, *active_);
}

// Removes every object of the scene at once, without waiting for the end of the frame; the emptied
// Scene is left to the caller. Modules are told first, while the objects are still whole.
void Engine::unload(Scene& s) {
    for (auto& m : modules_) m->sceneUnloading(*this, s);
    std::vector<GameObject*> roots = s.roots();
    // Objects of this scene already queued for removal go with it (filter first:
    // after removal their memory is gone).
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](GameObject* g) { return g->scene() == &s; }),
                        destroyQueue_.end());
    componentDestroyQueue_.erase(std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(),
                                                [&](Component* c) { return c->gameObject().scene() == &s; }),
                                 componentDestroyQueue_.end());
    // One walk marks and lists the scene: each pass over thousands of objects costs
    // more once they no longer fit the cache.
    std::vector<GameObject*> all;
    // Where each root's subtree begins in the flat list. A root with two children followed by a
    // lone root gives four objects and the starts 0 and 3.
    std::vector<size_t> starts;
    all.reserve(s.objects_.size());
    starts.reserve(roots.size());
    for (GameObject* r : roots) {
        starts.push_back(all.size());
        markDestroyed(*r, &all);
    }
    sequences_.sweep();  // end their sequences before their owners are freed
    removeListed(roots, all, starts, &s);
}

void Engine::dontDestroyOnLoad(GameObject& g) {
    // The whole tree moves, not just g: a child moved alone would still hang under a parent that
    // goes when its scene is unloaded.
    GameObject* root = g.root();
    if (root->persistent_ || !root->scene_ || root->scene_ == persistent_.get()) {
        root->persistent_ = true;
        return;
    }
    Scene* from = root->scene_;
    from->removeRoot(root);
    from->transferSubtree(root, *persistent_);
    persistent_->addRoot(root);
    root->persistent_ = true;
}

// Takes one stage per call, and endOfFrame() calls it once a frame. A load requested during update
// in frame 10 shows progress 0.1 at the end of that frame, is built at the end of frame 11 and
// becomes the active scene at the end of frame 12.
void Engine::stepAsyncLoads() {
    if (!pendingAsync_) return;
    // This second owner keeps the operation alive after pendingAsync_ is reset below.
    auto op = pendingAsync_;
    switch (asyncStage_) {
        case 0:
            op->progress = 0.1f;
            asyncStage_ = 1;
            break;
        case 1:
            asyncBuilt_ = buildScene(op->scene);
            if (!asyncBuilt_) {
                op->failed = true;
                op->isDone = true;
                op->progress = 1;
                pendingAsync_.reset();
                return;
            }
            op->progress = 0.9f;
            asyncStage_ = 2;
            break;
        default:
            // Cleared before the scene wakes, so that a load requested by one of its scripts is
            // kept as the next one instead of being wiped here.
            pendingAsync_.reset();
            activateScene(std::move(asyncBuilt_));
            op->progress = 1;
            op->isDone = true;
            break;
    }
}

// ---- objects ------------------------------------------------------------------
namespace {
struct CloneJob {
    const GameObject* src;
    GameObject* dst;
};

void cloneStructure(const GameObject& src, GameObject& dst, CloneContext& ctx, std::vector<CloneJob>& jobs) {
    dst.setTag(src.tag());
    dst.setLayer(src.layer());
    dst.transform().setLocalPosition(src.transform().localPosition());
    dst.transform().setLocalRotation(src.transform().localRotation());
    dst.transform().setLocalScale(src.transform().localScale());
    ctx.map[&src] = &dst;
    ctx.map[&src.transform()] = &dst.transform();
    jobs.push_back({&src, &dst});
    for (auto& c : src.components()) {
        // The new object already has its transform, whose values were set above; a second one must
        // not be added.
        if (dynamic_cast<const Transform*>(c.get())) continue;
        if (!c->alive()) continue;
        const ClassInfo* info = c->classInfo();
        if (!info || !info->create) {
            logf("copy of \"{}\": a component of an unregistered class was left out", src.name());
            continue;
        }
        Component* made = dst.addComponent(info->create());
        made->setClassInfo(info);
        ctx.map[c.get()] = made;
    }
}
}  // namespace

GameObject* Engine::instantiate(const GameObject& templ, GameObject* parent) {
    Scene* target = parent ? parent->scene() : active_.get();
    if (!target) target = &newScene("Untitled");
    return instantiateIn(*target, templ, parent);
}

// Copies a whole subtree in two passes, structure first and fields second, then hands the objects
// to the target scene and wakes them there if it is running. A destroyed template gives null;
// children marked for destruction are left out.
GameObject* Engine::instantiateIn(Scene& targetScene, const GameObject& templ, GameObject* parent) {
    Scene* target = &targetScene;
    if (!templ.alive()) {
        logLine("instantiate: the template was destroyed");
        return nullptr;
    }
    CloneContext ctx;
    std::vector<CloneJob> jobs;
    // Build detached (nothing wakes), copy fields with references remapped, then place.
    auto rootOwned = std::make_unique<GameObject>(templ.name() + "(Clone)");
    GameObject* root = rootOwned.get();
    std::vector<std::unique_ptr<GameObject>> made;
    made.push_back(std::move(rootOwned));
    struct Frame {
        const GameObject* src;
        GameObject* dst;
    };
    std::vector<Frame> stack{{&templ, root}};
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        cloneStructure(*f.src, *f.dst, ctx, jobs);
        // Set directly, since the copy is still detached and must not wake;
        // updateHierarchyActive() at the end acts on it.
        f.dst->activeSelf_ = f.src->activeSelf();
        // Children in order.
        const auto& kids = f.src->children();
        std::vector<Frame> next;
        for (GameObject* k : kids) {
            if (k->markedForDestroy()) continue;
            auto child = std::make_unique<GameObject>(k->name());
            child->parent_ = f.dst;
            f.dst->children_.push_back(child.get());
            next.push_back({k, child.get()});
            made.push_back(std::move(child));
        }
        // Pushed backwards so that the first child is popped first: children A and B go on as B,
        // A, and jobs then lists A with all its descendants before B.
        for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
    }
    // Fields wait until the whole tree exists, because a field may refer to an object or component
    // that comes later in it.
    for (auto& job : jobs) {
        for (auto& c : job.src->components()) {
            auto it = ctx.map.find(c.get());
            // Components that cloneStructure() left out have no entry in the map, and the
            // transform was copied there already.
            if (it == ctx.map.end() || dynamic_cast<const Transform*>(c.get())) continue;
            auto* dst = static_cast<Component*>(it->second);
            if (c->classInfo()) copyFields(*c->classInfo(), *dst, *c, ctx);
            dst->enabled_ = c->enabled();
            dst->onCloned(*c);
        }
    }
    // Ownership passes to the scene here; until then the local list would free the half-made copy
    // if something threw.
    for (auto& m : made) {
        GameObject* raw = m.get();
        raw->scene_ = target;
        target->objects_.push_back(std::move(m));
    }
    if (parent) {
        root->parent_ = parent;
        parent->children_.push_back(root);
    } else {
        target->roots_.push_back(root);
    }
    GameObject::hierarchyChanged();
    // Last, when fields, parent and scene are all in place, so the woken scripts see a finished
    // object. Under an inactive parent the copy stays inactive.
    if (target->running()) root->updateHierarchyActive(parent ? parent->activeInHierarchy() : true);
    return root;
}

GameObject* Engine::instantiate(const GameObject& templ, Vec3 position, Quat rotation) {
    GameObject* g = instantiate(templ);
    if (g) {
        g->transform().setPosition(position);
        g->transform().setRotation(rotation);
    }
    return g;
}

// Returns the shared template, loaded on first use and kept by name; copies are made with
// instantiate(). Once that template has been destroyed, the name gives null and the file is not
// read again. A failed load is not kept, so the next call tries the file again.
GameObject* Engine::prefab(const std::string& name) {
    for (auto& [n, g] : prefabs_)
        if (n == name) return g->alive() ? g : nullptr;
    auto refuse = [&](std::string why) -> GameObject* {
        logLine(why);
        // One message is kept for each name: a repeated failure replaces the earlier text instead
        // of adding to the list.
        for (auto& [n, e] : prefabErrors_)
            if (n == name) {
                e = std::move(why);
                return nullptr;
            }
        prefabErrors_.emplace_back(name, std::move(why));
        return nullptr;
    };
    std::string file = Assets::get().findFile("prefabs/" + name + ".json");
    if (file.empty()) {
        logf("prefab \"{}\" not found", name);
        return nullptr;
    }
    // The list holds the prefabs whose loading has begun but not ended. If A needs B and B needs
    // A, it holds A and B when A is asked for again, and the load is refused instead of recursing
    // without end.
    if (std::find(prefabsLoading_.begin(), prefabsLoading_.end(), name) != prefabsLoading_.end())
        return refuse(fmt::format("prefab \"{}\" refers to itself", name));
    prefabsLoading_.push_back(name);
    SceneFileError err;
    GameObject* g = SceneFileLoader::loadPrefab(*this, file, name, err);
    prefabsLoading_.pop_back();
    if (!g) return refuse(err.message());
    prefabs_.push_back({name, g});
    return g;
}

const std::string& Engine::prefabError(const std::string& name) const {
    static const std::string none;
    for (auto it = prefabErrors_.rbegin(); it != prefabErrors_.rend(); ++it)
        if (it->first == name) return it->second;
    return none;
}

// Without a delay the object and its subtree are marked at once but freed only in endOfFrame(), so
// code still running on them keeps valid memory. Null or already destroyed objects are ignored,
// which keeps an object from being queued twice.
void Engine::destroy(GameObject* g, float delay) {
    if (!g || !g->alive()) return;
    if (delay > 0) {
        // The due time is in scaled game time, so a time scale of 0 holds it back. The reference
        // lets endOfFrame() drop the entry if the object has gone before then.
        timedDestroys_.push_back({Ref<GameObject>(g), time_.time_ + delay});
        return;
    }
    markDestroyed(*g);
    destroyQueue_.push_back(g);
}

void Engine::destroy(Component* c) {
    if (!c || !c->alive()) return;
    if (c == &c->gameObject().transform()) {
        logf("the transform of \"{}\" cannot be removed; destroy the object instead", c->gameObject().name());
        return;
    }
    // Scripts stop running now, but onDestroy() and the freeing wait for endOfFrame().
    retire(*c);
    componentDestroyQueue_.push_back(c);
}

void Engine::retire(Component& c) {
    c.destroyed_ = true;
    c.releaseSlot();
    if (c.isBehaviour_) {
        auto* b = static_cast<Behaviour*>(&c);
        sequences_.stopAll(b);
        if (b->dispatchIndex_ >= 0) {
            // The slot is emptied, not erased: a dispatch loop may be walking the list, and other
            // scripts have stored their index in it. compactDispatch() closes the gap later.
            dispatch_[static_cast<size_t>(b->dispatchIndex_)] = nullptr;
            b->dispatchIndex_ = -1;
            ++dispatchHoles_;
        }
    }
}

// With a list given, the walk also goes through parts already marked, because the caller needs
// every object. A child destroyed earlier in the frame must still be listed when its scene is
// unloaded. Without a list, a marked object ends the walk.
void Engine::markDestroyed(GameObject& g, std::vector<GameObject*>* into) {
    if (into) into->push_back(&g);
    if (!g.destroyPending_) {
        g.destroyPending_ = true;
        g.releaseSlot();
        for (auto& c : g.components_) retire(*c);
    } else if (!into) {
        return;  // its subtree is marked already
    }
    for (auto* ch : g.children_) markDestroyed(*ch, into);
}

// Lists each subtree with parents before children and siblings in order. No top may lie inside
// another, or its objects would be listed twice; endOfFrame() sees to that.
void Engine::removeNow(const std::vector<GameObject*>& tops) {
    std::vector<GameObject*> all;
    std::vector<size_t> starts;
    std::vector<GameObject*> stack;
    for (GameObject* top : tops) {
        starts.push_back(all.size());
        stack.push_back(top);
        while (!stack.empty()) {
            GameObject* cur = stack.back();
            stack.pop_back();
            all.push_back(cur);
            for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.push_back(*it);
        }
    }
    removeListed(tops, all, starts, nullptr);
}

void Engine::removeListed(const std::vector<GameObject*>& tops, const std::vector<GameObject*>& all,
                          const std::vector<size_t>& starts, Scene* whole) {
    // Per subtree, as it was destroyed: disable hooks, then destroy hooks. Nothing is
    // freed until every hook has run.
    for (size_t t = 0; t < starts.size(); ++t) {
        // The last subtree runs to the end of the list: starts 0 and 3 over four objects give the
        // ranges 0 to 3 and 3 to 4, the end not included.
        const size_t from = starts[t], to = t + 1 < starts.size() ? starts[t + 1] : all.size();
        for (size_t i = from; i < to; ++i)
            for (auto& c : all[i]->components_) c->refreshEnabledState();
        for (size_t i = from; i < to; ++i) {
            all[i]->activeInHierarchy_ = false;
            all[i]->removing_ = true;
            for (auto& c : all[i]->components_)
                if (c->awoken_) {
                    Component* raw = c.get();
                    // Cleared before the hook, so onDestroy() runs once at most. A component that
                    // was never woken gets no onDestroy().
                    raw->awoken_ = false;
                    guarded("onDestroy", *raw, [&] { raw->onDestroy(); });
                }
        }
    }
    if (whole) {
        // Everything the scene holds goes, with whatever its hooks made in it (as its
        // own destruction would free that), in the order it was made.
        std::vector<std::unique_ptr<GameObject>> doomed;
        doomed.swap(whole->objects_);
        whole->roots_.clear();
        GameObject::hierarchyChanged();
        doomed.clear();
        return;
    }
    // One pass over each parent's children, each scene's roots and each scene's
    // objects, whatever the number removed from them.
    std::vector<GameObject*> parents;
    std::vector<Scene*> scenes;
    auto addOnce = [](auto& list, auto* p) {
        if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
    };
    for (GameObject* top : tops) {
        if (GameObject* p = top->parent_) {
            // A parent that is going too needs no tidying. The childrenSwept_ flag keeps a parent
            // from being listed twice without searching the list, which matters when many objects
            // under different parents go together.
            if (!p->removing_ && !p->childrenSwept_) {
                p->childrenSwept_ = true;
                parents.push_back(p);
            }
        }
        if (top->scene_) addOnce(scenes, top->scene_);
    }
    auto removing = [](const GameObject* g) { return g->removing_; };
    for (GameObject* p : parents) {
        p->childrenSwept_ = false;
        auto& v = p->children_;
        v.erase(std::remove_if(v.begin(), v.end(), removing), v.end());
    }
    std::vector<std::unique_ptr<GameObject>> doomed;
    doomed.reserve(all.size());
    for (Scene* s : scenes) {
        s->roots_.erase(std::remove_if(s->roots_.begin(), s->roots_.end(), removing), s->roots_.end());
        auto& v = s->objects_;
        // Closes the gaps in place: r reads each entry and w is where the next survivor goes. From
        // a, x, b with x removed, a stays at 0, b moves to 1 and the size becomes 2.
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r) {
            if (!v[r]) continue;
            if (v[r]->removing_)
                doomed.push_back(std::move(v[r]));
            else
                v[w++] = std::move(v[r]);
        }
        v.resize(w);
    }
    GameObject::hierarchyChanged();
    doomed.clear();  // freed in scene order, as they were made
}

GameObject* Engine::find(std::string_view nameOrPath) const {
    // A slash anywhere makes it a path, and one leading slash is dropped, so "/UI/Score" and
    // "UI/Score" mean the same. An inactive match in the active scene does not end the search; the
    // persistent scene is tried next.
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view p = nameOrPath;
        if (!p.empty() && p.front() == '/') p.remove_prefix(1);
        for (Scene* s : {active_.get(), persistent_.get()}) {
            if (!s) continue;
            GameObject* g = s->findPath(p);
            if (g && g->activeInHierarchy()) return g;
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    forEachLoadedObject([&](GameObject* g) {
        if (!found && g->name() == nameOrPath) found = g;
    });
    return found;
}

// The tag index lists every object of the loaded scenes by tag, in the order a walk
// over them meets it; it is built again after the hierarchy changed. Whether an
// object is found is decided at the query, as the walk decides it: every object from
// it up to its root active and not marked for destruction.
const std::vector<GameObject*>* Engine::taggedObjects(std::string_view tag) const {
    if (tagIndexStamp_ != GameObject::hierarchyStamp() || tagIndexScene_ != active_.get()) {
        // The lists are emptied but kept, so tags still in use reuse their memory on each rebuild.
        for (auto& entry : tagIndex_) entry.second.clear();
        forEachLoadedObject([&](GameObject* g) {
            auto it = tagIndex_.find(g->tag());
            if (it == tagIndex_.end()) it = tagIndex_.emplace(g->tag(), std::vector<GameObject*>{}).first;
            it->second.push_back(g);
        }, true);
        // Tags no object carries any more are forgotten, so the index does not grow
        // with every tag a long session ever used.
        for (auto it = tagIndex_.begin(); it != tagIndex_.end();)
            it = it->second.empty() ? tagIndex_.erase(it) : std::next(it);
        tagIndexStamp_ = GameObject::hierarchyStamp();
        tagIndexScene_ = active_.get();
    }
    // The pointer leads into the index and holds only until the next rebuild, so callers must use
    // it at once and not keep it.
    auto it = tagIndex_.find(tag);
    return it == tagIndex_.end() ? nullptr : &it->second;
}

static bool searchable(const GameObject* g) {
    for (; g; g = g->parent())
        if (g->markedForDestroy() || !g->activeInHierarchy()) return false;
    return true;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    if (const auto* list = taggedObjects(tag))
        for (GameObject* g : *list)
            if (searchable(g)) return g;
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (const auto* list = taggedObjects(tag))
        for (GameObject* g : *list)
            if (searchable(g)) out.push_back(g);
    return out;
}

// ---- lifecycle plumbing --------------------------------------------------------
void Engine::componentActivated(Component& c) {
    // A script that has not started goes to the start queue and reaches dispatch_ from there; one
    // that was disabled and enabled again goes straight back. It is added at the end and sorted
    // into place by the next compactDispatch(), so a loop already under way does not run it.
    if (!c.isBehaviour_) return;
    auto* b = static_cast<Behaviour*>(&c);
    if (!b->started_) {
        queueStart(*b);
        return;
    }
    if (b->dispatchIndex_ < 0) {
        b->dispatchIndex_ = static_cast<int>(dispatch_.size());
        dispatch_.push_back(b);
        dispatchDirty_ = true;
    }
}

void Engine::componentDeactivated(Component& c) {
    if (!c.isBehaviour_) return;
    auto* b = static_cast<Behaviour*>(&c);
    if (b->dispatchIndex_ < 0) return;
    dispatch_[static_cast<size_t>(b->dispatchIndex_)] = nullptr;
    b->dispatchIndex_ = -1;
    ++dispatchHoles_;
}

void Engine::queueStart(Behaviour& b) {
    if (b.startQueued_) return;
    b.startQueued_ = true;
    pendingStart_.push_back(Ref<Behaviour>(&b));
}

static int orderOf(const Component& c) { return c.classInfo() ? c.classInfo()->order : 0; }

void Engine::runPendingStarts() {
    // Starts made by starts run in the same pass (bounded, in case of a loop).
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        std::vector<Ref<Behaviour>> batch;
        batch.swap(pendingStart_);
        // Lower class order first, then the older component: orders -10, 0, 0 with serials 7, 3, 5
        // start as 7, 3, 5. References whose script has gone sort to the end, so the comparison
        // stays consistent and never reads them.
        std::stable_sort(batch.begin(), batch.end(), [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) {
            Behaviour* x = a.get();
            Behaviour* y = b.get();
            if (!x || !y) return x && !y;
            int ox = orderOf(*x), oy = orderOf(*y);
            if (ox != oy) return ox < oy;
            return x->creationSerial() < y->creationSerial();
        });
        for (auto& r : batch) {
            Behaviour* b = r.get();
            if (!b) continue;
            b->startQueued_ = false;
            // A script disabled before its turn is skipped with startQueued_ already cleared, so
            // enabling it later queues it again.
            if (b->started_ || !b->isActiveAndEnabled()) continue;
            // Set before the call: if start() disables and enables its own script,
            // componentActivated() then puts it in dispatch_ and does not queue a second start.
            // The index test below keeps it from getting two slots in that case.
            b->started_ = true;
            guarded("start", *b, [&] { b->start(); });
            if (r.get() && b->isActiveAndEnabled() && b->dispatchIndex_ < 0) {
                b->dispatchIndex_ = static_cast<int>(dispatch_.size());
                dispatch_.push_back(b);
                dispatchDirty_ = true;
            }
        }
    }
}

// Must not run inside a dispatch loop, since it moves slots. Nulls go first because the sort reads
// every entry; each script then gets its new index, so A, null, B becomes A at 0 and B at 1.
// Closing gaps keeps the order, so sorting is needed only after additions.
void Engine::compactDispatch() {
    if (dispatchHoles_ == 0 && !dispatchDirty_) return;
    dispatch_.erase(std::remove(dispatch_.begin(), dispatch_.end(), nullptr), dispatch_.end());
    if (dispatchDirty_)
        std::stable_sort(dispatch_.begin(), dispatch_.end(), [](Behaviour* a, Behaviour* b) {
            int oa = orderOf(*a), ob = orderOf(*b);
            if (oa != ob) return oa < ob;
            return a->creationSerial() < b->creationSerial();
        });
    for (size_t i = 0; i < dispatch_.size(); ++i) dispatch_[i]->dispatchIndex_ = static_cast<int>(i);
    dispatchHoles_ = 0;
    dispatchDirty_ = false;
}

void Engine::dispatchFixedUpdate() {
    compactDispatch();
    // The count is fixed before the loop, so scripts added by a running one wait for the next
    // pass. Indexing still works if the list is moved in memory as it grows, and a slot may turn
    // null when a script disables or destroys another.
    const size_t n = dispatch_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = dispatch_[i];
        if (b && b->wantsFixedUpdate_) guarded("fixedUpdate", *b, [b] { b->fixedUpdate(); });
    }
}

void Engine::dispatchUpdate() {
    compactDispatch();
    const size_t n = dispatch_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = dispatch_[i];
        if (b && b->wantsUpdate_) guarded("update", *b, [b] { b->update(); });
    }
}

void Engine::dispatchLateUpdate() {
    compactDispatch();
    const size_t n = dispatch_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = dispatch_[i];
        if (b && b->wantsLateUpdate_) guarded("lateUpdate", *b, [b] { b->lateUpdate(); });
    }
}

// ---- invoke by name --------------------------------------------------------------
void Engine::invoke(Behaviour& b, std::string_view op, float delay, float period) {
    // The name is looked up now, so a wrong one is logged at the call and not when the time comes.
    const ClassInfo* info = b.classInfo();
    const OpInfo* o = info ? info->op(op) : nullptr;
    if (!o) {
        logf("invoke: {} has no operation \"{}\"", info ? info->name : std::string("this script"), op);
        return;
    }
    if (o->arg != ArgKind::None) {
        logf("invoke: operation \"{}\" of {} takes an argument", op, info->name);
        return;
    }
    // A negative delay counts as zero. With no delay, an invoke made in update() runs later in the
    // same frame, while one made in lateUpdate() runs in the next. A period of zero or less means
    // once.
    invocations_.push_back({Ref<Behaviour>(&b), o, time_.time_ + std::max(0.0f, delay), period, false});
    ++b.invokeCount_;
}

// Only flags the entries, since it may be called from an operation that runInvokes() is running;
// that function erases them. An empty name cancels all of this script's invocations.
void Engine::cancelInvoke(Behaviour& b, std::string_view op) {
    for (auto& inv : invocations_)
        if (!inv.cancelled && inv.owner.get() == &b && (op.empty() || inv.op->name == op)) inv.cancelled = true;
}

bool Engine::isInvoking(const Behaviour& b, std::string_view op) const {
    for (auto& inv : invocations_)
        if (!inv.cancelled && inv.owner.get() == &b && (op.empty() || inv.op->name == op)) return true;
    return false;
}

void Engine::runInvokes() {
    // Entries added by the operations called below lie beyond n and wait for the next frame.
    const size_t n = invocations_.size();
    bool anyGone = false;
    for (size_t i = 0; i < n; ++i) {
        Invocation inv = invocations_[i];  // the list may grow while we call
        Behaviour* b = inv.owner.get();
        if (inv.cancelled || !b) {
            invocations_[i].cancelled = true;
            anyGone = true;
            continue;
        }
        if (time_.time_ < inv.at) continue;
        // The entry is updated before the call, so an operation that cancels itself is not
        // scheduled again. The next time counts from the planned one, which avoids drift: due at
        // 1.0 with period 0.5 and run at 1.02, it is next due at 1.5. One entry runs at most once
        // a frame, so a late one catches up over several frames.
        if (inv.period > 0)
            invocations_[i].at = inv.at + inv.period;
        else
            invocations_[i].cancelled = true;
        anyGone = anyGone || inv.period <= 0;
        OpArg none;
        guarded("invoke", *b, [&] { inv.op->call(*b, none); });
    }
    if (anyGone)
        invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                          [](const Invocation& v) { return v.cancelled || !v.owner.get(); }),
                           invocations_.end());
}

// ---- the frame -----------------------------------------------------------------
void Engine::frame(double realSeconds) {
    double real = realSeconds > 0 ? realSeconds : 0;
    time_.unscaledDeltaTime_ = static_cast<float>(real);
    time_.unscaledTime_ += real;
    // A long stall moves the game on by a third of a second at most, while the unscaled clock
    // takes it in full. After 2 seconds at time scale 0.5, unscaledDeltaTime_ is 2 and deltaTime_
    // about 0.167.
    double capped = std::min(real, 1.0 / 3.0);
    time_.deltaTime_ = static_cast<float>(capped * time_.timeScale_);
    time_.time_ += time_.deltaTime_;
    ++time_.frameCount_;
    Trace::setClock(time_.frameCount_, time_.unscaledTime_);

    for (auto& m : modules_) m->beginFrame(*this);
    input_->beginFrame();
    // Scripts made since the last frame start here, before their first fixed step.
    runPendingStarts();

    time_.fixedAccumulator_ += time_.deltaTime_;
    int steps = 0;
    // Time left over is carried to the next frame: with steps of 0.02, a frame of 0.05 runs two
    // and keeps about 0.01. The small tolerance stops rounding from putting off a step that is
    // just due.
    while (time_.fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime_ && steps < kMaxFixedSteps) {
        time_.fixedAccumulator_ -= time_.fixedDeltaTime_;
        time_.inFixedStep_ = true;
        dispatchFixedUpdate();
        for (auto& m : modules_) m->fixedStep(*this, time_.fixedDeltaTime_);
        time_.inFixedStep_ = false;
        ++steps;
    }
    if (steps == kMaxFixedSteps && time_.fixedAccumulator_ > time_.fixedDeltaTime_)
        time_.fixedAccumulator_ = 0;  // drop a backlog instead of spiralling
    // Again, so that what the fixed steps made has started before this frame's update.
    runPendingStarts();

    dispatchUpdate();

    // Set before runInvokes() too, so that a sequence begun by an invoked operation finds this
    // frame's clock in place.
    sequences_.scaledNow = time_.time_;
    sequences_.realNow = time_.unscaledTime_;
    sequences_.frame = time_.frameCount_;
    runInvokes();
    sequences_.resume();

    dispatchLateUpdate();
    for (auto& m : modules_) m->lateFrame(*this);

    // Comes before rendering, so destroyed objects are gone from the picture and a scene loaded
    // here is drawn in the same frame.
    endOfFrame();
    for (auto& m : modules_) m->render(*this);
}

void Engine::endOfFrame() {
    if (!timedDestroys_.empty()) {
        // Collected first and destroyed after the erase, so that the timed list is not in use
        // while objects are being marked.
        std::vector<GameObject*> due;
        timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                            [&](const TimedDestroy& t) {
                                                if (!t.target) return true;
                                                if (t.at > time_.time_) return false;
                                                due.push_back(t.target.get());
                                                return true;
                                            }),
                             timedDestroys_.end());
        for (GameObject* g : due) destroy(g);
    }
    // Destruction may queue more (onDestroy of one script destroying another).
    for (int round = 0; round < 8 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        sequences_.sweep();  // sequences of what is about to be freed go first
        std::vector<Component*> comps;
        // Taken out before any hook runs: what the hooks destroy goes into the empty queue and is
        // handled in the next round. What is left after eight rounds waits for the next frame.
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            GameObject& g = c->gameObject();
            if (g.destroyPending_) continue;  // goes with its object
            c->refreshEnabledState();
            if (c->awoken_) {
                // Cleared first so that onDestroy() cannot run twice; the erase below then frees
                // the component.
                c->awoken_ = false;
                guarded("onDestroy", *c, [&] { c->onDestroy(); });
            }
            auto& v = g.components_;
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i].get() == c) {
                    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        // A child whose ancestor is also queued goes with the ancestor: pick the tops
        // before anything is freed.
        for (GameObject* g : objs) g->removing_ = true;
        // With a parent and its child both queued, the child finds its parent flagged and is left
        // out, so only the parent is a top. Otherwise the child would be listed twice and get its
        // hooks through both.
        std::vector<GameObject*> tops;
        for (GameObject* g : objs) {
            bool ancestorQueued = false;
            for (GameObject* a = g->parent_; a && !ancestorQueued; a = a->parent_) ancestorQueued = a->removing_;
            if (!ancestorQueued) tops.push_back(g);
        }
        // The flag was only borrowed to find the tops; removeListed() sets it again for each
        // object as it takes it down.
        for (GameObject* g : objs) g->removing_ = false;
        removeNow(tops);
    }
    compactDispatch();
    sequences_.sweep();

    if (!pendingLoad_.empty()) {
        // The name is taken out first, so that a load requested by a script of the new scene stays
        // pending for the next frame.
        std::string name;
        name.swap(pendingLoad_);
        auto s = buildScene(name);
        if (s) activateScene(std::move(s));
    }
    stepAsyncLoads();
}

}  // namespace bb
