/*
 * Keeps the object tree and drives the wake, enable and disable calls of its components. Changes
 * of active flag, parent or enabled flag lead to updateHierarchyActive or refreshEnabledState,
 * which compare the wanted state with the remembered one and call onEnable or onDisable only when
 * they differ. Those calls may change the tree in the middle of a walk, so state is stored before
 * each call and lists are walked by index. Transforms store local values only; world values are
 * worked out through the parents on each request, so parent links must be in place before a world
 * pose is set.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/scene.h"

namespace bb {

// ---- Object ---------------------------------------------------------------
Object::Object() { slot_ = ObjectTable::acquire(this, generation_); }

Object::~Object() { releaseSlot(); }

// Generation 0 is never a slot's: a released object says so without reading the
// table again (freeing thousands would otherwise touch it once more each).
void Object::releaseSlot() {
    if (generation_ == 0) return;
    // The alive test keeps a slot already released elsewhere from being released a second time.
    if (alive()) ObjectTable::release(slot_);
    generation_ = 0;
}

// ---- GameObject -------------------------------------------------------------
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    components_.reserve(4);  // most objects have a few: no regrowth, the list made beside the object
    auto t = std::unique_ptr<Transform>(new Transform());
    // The transform bypasses attach: it is component 0, keeps serial 0, and is woken later by
    // updateHierarchyActive.
    transform_ = t.get();
    t->gameObject_ = this;
    t->classInfo_ = ClassRegistry::get().find(typeid(Transform));
    components_.push_back(std::move(t));
}

// Frees the components, which the object owns. children_ holds plain pointers, so children are not
// freed with it.
GameObject::~GameObject() = default;

Engine* GameObject::engine() const { return scene_ ? &scene_->engine() : nullptr; }

// Defined here because Component is still an incomplete type where the header's templates call
// this.
bool GameObject::isLive(const Component* c) { return !c->destroyed_; }

Component* GameObject::attach(std::unique_ptr<Component> c) {
    static uint64_t serial = 0;
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->serial_ = ++serial;
    if (!raw->classInfo_) raw->classInfo_ = ClassRegistry::get().find(typeid(*raw));
    // Listed before awake runs, so the new component can already be found through getComponent.
    components_.push_back(std::move(c));
    // A component added to a live object wakes at once, as engines do.
    if (activeInHierarchy_ && scene_ && scene_->running()) {
        if (!raw->awoken_) {
            // Set before the call, so an awake that toggles its own object cannot be woken twice.
            raw->awoken_ = true;
            Engine::guarded("awake", *raw, [&] { raw->awake(); });
        }
        // If awake switched the object off, this finds the state unchanged and onEnable is not
        // called.
        raw->refreshEnabledState();
    }
    return raw;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Outside a running scene only the flag is recorded.
    if (scene_ && scene_->running()) updateHierarchyActive(parentActive);
}

// Recomputes the effective state of this object and its subtree. A pending destroy counts as
// inactive whatever the flags say.
void GameObject::updateHierarchyActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyPending_;
    if (now == activeInHierarchy_) {
        // Children may still differ when this object was just placed under a new parent.
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateHierarchyActive(now);
        return;
    }
    // Stored before the loops because refreshEnabledState reads it, and because a component added
    // during an awake below must see a live object and wake at once.
    activeInHierarchy_ = now;
    if (now) {
        // Wake parent before children, each component in order.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                Engine::guarded("awake", *c, [&] { c->awake(); });
                // The nested call has already run the disabling branch, so going on would wake
                // components of an inactive object.
                if (!activeInHierarchy_) return;  // awake deactivated us
            }
            c->refreshEnabledState();
            c->onActivationChanged(true);
        }
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateHierarchyActive(true);
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            c->refreshEnabledState();
            c->onActivationChanged(false);
        }
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateHierarchyActive(false);
    }
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* a = parent_; a; a = a->parent_) p = a->name_ + "/" + p;
    return p;
}

// Takes the first match at each level and never backtracks: with two children "a", "a/b" fails if
// only the second has a "b". An empty path gives this object; objects pending destruction are
// skipped.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* ch : cur->children_)
            if (!ch->destroyPending_ && ch->name_ == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        // Without this stop, npos + 1 wraps to 0, the path never shrinks and the loop goes on.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

GameObject* GameObject::root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

// Position among the parent's children, or among the scene's roots for a top-level object; -1 when
// it has neither parent nor scene.
int GameObject::siblingIndex() const {
    auto indexIn = [this](const auto& list) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == this) return static_cast<int>(i);
        return -1;
    };
    if (parent_) return indexIn(parent_->children_);
    return scene_ ? indexIn(scene_->roots()) : -1;
}

void GameObject::setParent(GameObject* p, bool worldPositionStays) {
    if (p == parent_) return;
    // Starts at p itself, so making an object its own parent is refused too.
    for (GameObject* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a loop
    // The world pose must be read before the links change, since it is computed through the old
    // parent.
    Vec3 wp = transform_->position();
    Quat wr = transform_->rotation();
    Vec3 ws = transform_->lossyScale();
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    } else if (scene_) {
        scene_->removeRoot(this);
    }
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        if (p->scene_ != scene_ && p->scene_ && scene_) {
            // Ownership follows the parent's scene.
            scene_->transferSubtree(this, *p->scene_);
        }
    } else if (scene_) {
        scene_->addRoot(this);
    }
    hierarchyChanged();
    if (worldPositionStays) {
        transform_->setPosition(wp);
        transform_->setRotation(wr);
        Vec3 ps = p ? p->transform_->lossyScale() : Vec3(1);
        // Divides out the parent's scale: a world scale of 4 under a parent of 2 becomes a local
        // 2. The floor avoids division by zero.
        transform_->setLocalScale(ws / glm::max(ps, Vec3(1e-6f)));
    }
    // Comes last, so awake and onEnable see the final parent and pose.
    if (scene_ && scene_->running()) updateHierarchyActive(p ? p->activeInHierarchy_ : true);
}

// ---- Component ---------------------------------------------------------------
Component::Component() = default;
Component::~Component() = default;

// These accessors need attach to have run, so a component's constructor cannot use them; engine()
// and scene() also need the object to be in a scene.
Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(std::string_view t) const { return gameObject_->compareTag(t); }
Engine& Component::engine() const { return gameObject_->scene()->engine(); }
Scene& Component::scene() const { return *gameObject_->scene(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    refreshEnabledState();
}

void Component::refreshEnabledState() {
    bool should = enabled_ && !destroyed_ && gameObject_->activeInHierarchy_ && awoken_;
    if (should == enabledCalled_) return;
    // Stored before the callback so nested changes compare against it. If onEnable calls
    // setEnabled(false), the inner call runs onDisable and clears this flag, and the outer one
    // then skips componentActivated.
    enabledCalled_ = should;
    Engine* e = gameObject_->engine();
    if (should) {
        Engine::guarded("onEnable", *this, [&] { onEnable(); });
        if (e && enabledCalled_) e->componentActivated(*this);
    } else {
        Engine::guarded("onDisable", *this, [&] { onDisable(); });
        if (e) e->componentDeactivated(*this);
    }
}

// ---- Transform -----------------------------------------------------------------
Mat4 Transform::localToWorld() const {
    // Scale applies first, then rotation, then translation: local (1, 0, 0) under an unrotated
    // parent at (10, 0, 0) with scale 2 lands at x = 12.
    Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    if (GameObject* p = gameObject().parent()) return p->transform().localToWorld() * m;
    return m;
}

// Needs nonzero scales all the way up, as a zero makes the matrix singular. setPosition under a
// parent depends on this as well.
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    if (GameObject* p = gameObject().parent()) return p->transform().transformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(Vec3 pos) {
    if (GameObject* p = gameObject().parent())
        localPosition_ = p->transform().inverseTransformPoint(pos);
    else
        localPosition_ = pos;
}

Quat Transform::rotation() const {
    if (GameObject* p = gameObject().parent()) return p->transform().rotation() * localRotation_;
    return localRotation_;
}

void Transform::setRotation(Quat q) {
    q = glm::normalize(q);
    if (GameObject* p = gameObject().parent())
        localRotation_ = glm::normalize(glm::inverse(p->transform().rotation()) * q);
    else
        localRotation_ = q;
}

// Multiplies scales per axis and ignores rotation, so it is only approximate for a turned child
// under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    if (GameObject* p = gameObject().parent()) return p->transform().lossyScale() * localScale_;
    return localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return Vec3(localToWorld() * Vec4(local, 1));
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return Vec3(worldToLocal() * Vec4(world, 1));
}

void Transform::translate(Vec3 d, Space space) {
    // Only rotation is applied, so the distance stays in world units: at yaw 90, (0, 0, 2) moves
    // the object 2 along world +X.
    if (space == Space::Self) d = rotation() * d;
    setPosition(position() + d);
}

void Transform::rotate(Vec3 e, Space space) {
    Quat q = eulerDegrees(e);
    if (space == Space::Self)
        localRotation_ = glm::normalize(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    // Swings the offset from the pivot: 90 degrees about +Y around the origin takes (0, 0, 1) to
    // (1, 0, 0). The same turn is then added to the rotation.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

// A null parent makes the object a root of its scene.
void Transform::setParent(Transform* p, bool stays) { gameObject().setParent(p ? &p->gameObject() : nullptr, stays); }

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::child(int i) const {
    const auto& ch = gameObject().children();
    if (i < 0 || static_cast<size_t>(i) >= ch.size()) return nullptr;
    return &ch[static_cast<size_t>(i)]->transform();
}

Transform* Transform::find(std::string_view path) const {
    GameObject* g = gameObject().findChild(path);
    return g ? &g->transform() : nullptr;
}

}  // namespace bb
