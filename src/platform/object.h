// Scene objects, their transforms and their components.
//
// Lifecycle of a component (the order every script may rely on):
//   awake      once, when its object is first active in the hierarchy
//   onEnable   each time it becomes active and enabled (right after awake the first time)
//   start      once, before its first update; in the frame after it was made when it
//              was made during a frame; ordered by class execution order, then by
//              creation (scene-file order)
//   update / fixedUpdate / lateUpdate      see Behaviour
//   onDisable  each time it stops being active and enabled (also before destruction)
//   onDestroy  once, when it or its object is removed at the end of the frame
// Children are woken after their parent, in child order.
#pragma once
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object_pool.h"

namespace bb {

class Component;
class Transform;
class Scene;
class Engine;
struct ClassInfo;

// Anything a Ref can point at.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects and components come from the object pool (object_pool.h). The size a
    // virtual destructor passes to delete is that of the whole object.
    static void* operator new(std::size_t size) { return objectpool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { objectpool::release(p, size); }
    static void* operator new(std::size_t size, std::align_val_t al) { return ::operator new(size, al); }
    static void operator delete(void* p, std::size_t, std::align_val_t al) noexcept { ::operator delete(p, al); }

    // True until destroy() is called on it (or on its object); false from then on.
    bool alive() const { return ObjectTable::lookup(slot_, generation_) == this; }
    uint32_t slotIndex() const { return slot_; }
    uint32_t slotGeneration() const { return generation_; }

protected:
    void releaseSlot();

private:
    friend class Engine;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
Ref<T>::Ref(T* p) {
    if (p) {
        index_ = static_cast<const Object*>(p)->slotIndex();
        generation_ = static_cast<const Object*>(p)->slotGeneration();
    }
}

template <class T>
T* Ref<T>::get() const {
    return static_cast<T*>(ObjectTable::lookup(index_, generation_));
}

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // ---- identity -------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) {
        if (t == tag_) return;
        tag_ = std::move(t);
        hierarchyChanged();
    }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    // ---- activation -----------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Waking, enabling or disabling the subtree as its hierarchy state changes.
    void setActive(bool active);

    // ---- hierarchy ------------------------------------------------------
    Transform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    const PoolVector<GameObject*>& children() const { return children_; }
    // Direct child by name, or a path "a/b/c" below this object; nullptr when absent.
    GameObject* findChild(std::string_view path) const;
    // "Root/Parent/Name": the path scene files and logs name this object by.
    std::string path() const;
    GameObject* root();
    void setParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    Scene* scene() const { return scene_; }
    Engine* engine() const;

    // ---- components -----------------------------------------------------
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Adds a component made by the class registry (scene files, templates).
    Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && isLive(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        appendComponents(out);
        return out;
    }
    // Adds to `out` rather than returning a list, so walks over many objects
    // allocate once, not once per object.
    template <class T>
    void appendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && isLive(c.get())) out.push_back(t);
    }
    // Depth first, this object first; includeInactive as engines do.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_) appendComponents(out);
        for (auto* ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->getComponent<T>()) return t;
        return nullptr;
    }
    const PoolVector<std::unique_ptr<Component>>& components() const { return components_; }

    // ---- engine side ----------------------------------------------------
    bool markedForDestroy() const { return destroyPending_; }
    bool dontDestroyOnLoad() const { return persistent_; }
    // Moves on whenever an object's tag, parent or place among its siblings changes,
    // or an object joins or leaves a scene: caches of the hierarchy (the engine's tag
    // index) are stale when it has moved. Activation and destroy marks do not move it.
    static uint64_t hierarchyStamp() { return hierarchyStamp_; }
    static void hierarchyChanged() { ++hierarchyStamp_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    static bool isLive(const Component* c);
    Component* attach(std::unique_ptr<Component> c);
    void updateHierarchyActive(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once in a running scene and active all the way up
    bool destroyPending_ = false;
    bool removing_ = false;       // in the batch the engine is freeing now
    bool childrenSwept_ = false;  // its children list is already to be swept of that batch
    bool persistent_ = false;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    PoolVector<GameObject*> children_;
    PoolVector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    static inline uint64_t hierarchyStamp_ = 0;
};

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;
    Engine& engine() const;
    Scene& scene() const;

    // Enabled flag of this component (every component has one).
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return enabledCalled_; }

    template <class T>
    T* getComponent() const { return gameObject_->getComponent<T>(); }

    // The registered class of this component (reflection); nullptr for unregistered ones.
    const ClassInfo* classInfo() const { return classInfo_; }
    void setClassInfo(const ClassInfo* c) { classInfo_ = c; }
    // Creation order across the process: the tie-breaker after execution order.
    uint64_t creationSerial() const { return serial_; }

    // ---- lifecycle (called by the engine) ------------------------------
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // After a template copy has had its registered fields copied from source: a
    // component with state outside its fields copies it here.
    virtual void onCloned(const Component& source) {}

protected:
    Component();

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class Behaviour;
    void refreshEnabledState();  // calls onEnable/onDisable when the effective state changes
    virtual void onActivationChanged(bool nowActive) {}  // Behaviour stops sequences

    GameObject* gameObject_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    uint64_t serial_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool destroyed_ = false;
    bool isBehaviour_ = false;  // read where a dynamic_cast would cost more than the work
};

enum class Space { Self, World };

// Position, rotation and scale relative to the parent; every object has one.
class Transform final : public Component {
public:
    // Local
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
    Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
    void setLocalEulerAngles(Vec3 d) { localRotation_ = eulerDegrees(d); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    // World
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
    void setEulerAngles(Vec3 d) { setRotation(eulerDegrees(d)); }
    Vec3 lossyScale() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;

    Vec3 forward() const { return rotation() * vec3::forward; }
    Vec3 right() const { return rotation() * vec3::right; }
    Vec3 up() const { return rotation() * vec3::up; }

    void translate(Vec3 d, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 worldPoint, Vec3 worldUp = vec3::up);
    void lookAt(const Transform& target, Vec3 worldUp = vec3::up) { lookAt(target.position(), worldUp); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    // Hierarchy, as on the object
    Transform* parent() const;
    void setParent(Transform* p, bool worldPositionStays = true);
    int childCount() const;
    Transform* child(int i) const;
    Transform* find(std::string_view path) const;

private:
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace bb
