// The physics world: steps the 3D (Bullet) and 2D (Box2D) simulations at each fixed
// step of scaled time, delivers contact callbacks after the step, and answers ray,
// overlap and point queries.
//
// Per fixed step, in order:
//   1. colliders and bodies changed since the last step are (re)built; static and
//      kinematic colliders take their transforms, a dynamic body whose transform a
//      script moved is teleported there; queued forces are applied
//   2. both worlds advance by the step (0.02 s); drag and frozen axes are applied
//   3. dynamic bodies write their transforms
//   4. exits of colliders that were deactivated since the last step, then trigger
//      and collision exits, enters and stays, each in a stable order (pairs sorted by
//      the colliders' creation order; in a pair the older collider's object first;
//      on an object, its behaviours in component order)
// No step runs while the time scale is 0. Callbacks go to every behaviour of an
// active object, enabled or not (so a script can enable itself on contact).
// Nothing outside this folder sees Bullet or Box2D.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/colliders.h"

namespace bb {

class Rigidbody;
class CharacterController;
class Collider2D;
class Rigidbody2D;

// Layers are GameObject::layer(), 0..31; masks have one bit per layer.
namespace Layers {
inline constexpr int IgnoreRaycast = 2;
inline constexpr int AllLayers = -1;
inline constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycast);
}  // namespace Layers

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
};

class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    const char* moduleName() const override { return "physics"; }

    // The world of an engine, or nullptr when it runs without physics.
    static PhysicsWorld* of(const Engine& engine);

    // ---- settings ------------------------------------------------------------------
    void setGravity(Vec3 g);
    Vec3 gravity() const { return gravity_; }
    void setGravity2D(Vec2 g);
    Vec2 gravity2D() const { return gravity2D_; }
    bool queriesHitTriggers = true;  // what QueryTriggerInteraction::UseGlobal means

    // ---- queries (against the world as of the last step, or the last sync) --------
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = Layers::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = Layers::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                       int layerMask = Layers::DefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in creation order.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, int layerMask = Layers::AllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The 2D collider containing a world point (x, y), the newest first; nullptr if none.
    Collider2D* overlapPoint2D(Vec2 point);

    // Puts every static and kinematic collider where its transform is now. Queries do
    // this by themselves once per frame; call it after moving scenery in the same frame.
    void syncTransforms();

    // ---- counts (tests, benchmarks, inspector) ---------------------------------------
    size_t colliderCount() const;
    size_t bodyCount() const;
    size_t contactCount() const;
    uint64_t stepCount() const { return steps_; }

    // ---- engine hooks --------------------------------------------------------------
    void beginFrame(Engine&) override;
    void fixedStep(Engine&, float dt) override;
    void sceneUnloading(Engine&, Scene&) override;

    // ---- called by the components ----------------------------------------------------
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void colliderDestroyed(Collider& c);
    void bodyEnabled(Rigidbody& rb);
    void bodyDisabled(Rigidbody& rb);
    int moveController(CharacterController& cc, Vec3 motion);
    void collider2DEnabled(Collider2D& c);
    void collider2DDisabled(Collider2D& c);
    void body2DEnabled(Rigidbody2D& rb);
    void body2DDisabled(Rigidbody2D& rb);
    // A 2D body's velocity, position or material changed by script: applied at once.
    void body2DChanged(Rigidbody2D& rb);
    void collider2DChanged(Collider2D& c);
    bool overlapPoint2D(const Collider2D& c, Vec2 point);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Vec3 gravity_{0, -9.81f, 0};
    Vec2 gravity2D_{0, -9.81f};
    uint64_t steps_ = 0;
};

}  // namespace bb
