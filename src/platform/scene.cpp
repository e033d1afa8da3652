/*
 * Keeps two lists in step: objects_ owns the objects of the scene, and roots_ points at those
 * without a parent, which is where path lookups start. A new object enters through adopt and is
 * then linked to its parent by createObject. Changes to either list or to a parent link are
 * followed by GameObject::hierarchyChanged.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/engine.h"

namespace bb {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() = default;

// Takes ownership but leaves the parent link to the caller; a non-null parent only keeps the
// object out of roots_.
GameObject* Scene::adopt(std::unique_ptr<GameObject> g, GameObject* parent) {
    GameObject* raw = g.get();
    raw->scene_ = this;
    objects_.push_back(std::move(g));
    if (!parent) roots_.push_back(raw);
    GameObject::hierarchyChanged();
    return raw;
}

void Scene::transferSubtree(GameObject* g, Scene& to) {
    if (&to == this) return;
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{g};
    while (!stack.empty()) {
        GameObject* cur = stack.back();
        stack.pop_back();
        subtree.push_back(cur);
        for (auto* c : cur->children()) stack.push_back(c);
    }
    // Walking objects_ instead of the subtree keeps the creation order in the target scene. Moved
    // entries are left null and erased after the loop. Neither scene's roots_ is touched here.
    for (auto& p : objects_) {
        if (!p || std::find(subtree.begin(), subtree.end(), p.get()) == subtree.end()) continue;
        p->scene_ = &to;
        to.objects_.push_back(std::move(p));
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    GameObject::hierarchyChanged();
}

void Scene::removeRoot(GameObject* g) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), g), roots_.end());
    GameObject::hierarchyChanged();
}

void Scene::addRoot(GameObject* g) {
    roots_.push_back(g);
    GameObject::hierarchyChanged();
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto g = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = adopt(std::move(g), parent);
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
        GameObject::hierarchyChanged();
    }
    if (running_) raw->updateHierarchyActive(parent ? parent->activeInHierarchy() : true);
    return raw;
}

GameObject* Scene::findPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        // Roots may share a name, so a root without the rest of the path does not end the search.
        if (r->markedForDestroy() || r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* g = r->findChild(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

}  // namespace bb
