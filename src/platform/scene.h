// A loaded scene: the objects it owns, in creation (scene-file) order.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace bb {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();  // the engine unloads a scene (disable and destroy hooks) before freeing it
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    // False while the scene is being built (nothing wakes) and for the template store.
    bool running() const { return running_; }

    // A new, active object; it wakes at once when the scene is running.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);

    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    // Path "a/b/c" from a root, inactive objects included; nullptr when absent.
    GameObject* findPath(std::string_view path) const;

    // Every object, depth first in hierarchy order.
    template <class F>
    void forEachObject(F&& f, bool includeInactive = true) const {
        for (GameObject* r : roots_) visit(r, f, includeInactive);
    }

private:
    friend class Engine;
    friend class GameObject;
    template <class F>
    static void visit(GameObject* g, F& f, bool includeInactive) {
        if (g->markedForDestroy()) return;
        if (!includeInactive && !g->activeInHierarchy()) return;
        f(g);
        for (size_t i = 0; i < g->children().size(); ++i) visit(g->children()[i], f, includeInactive);
    }
    GameObject* adopt(std::unique_ptr<GameObject> g, GameObject* parent);
    // Moves ownership of g and everything below it to another scene.
    void transferSubtree(GameObject* g, Scene& to);
    void addRoot(GameObject* g);
    void removeRoot(GameObject* g);

    Engine* engine_;
    std::string name_;
    bool running_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

}  // namespace bb
