// 2D physics in the x-y plane (Box2D): bodies, circle colliders, and their surface
// materials. Objects keep their z; a 2D body turns about z.
#pragma once
#include "platform/object.h"

namespace bb {

namespace physics_detail {
struct Access;  // the world's files reach the records kept on components
}

template <class C>
class ClassBuilder;
template <class R>
class RecordBuilder;
class PhysicsWorld;

// How a surface bounces and grips. Colliders without one use friction 0.4, no bounce.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0;  // 0 no bounce .. 1 keeps all speed
    static void reflect(RecordBuilder<PhysicsMaterial2D>& r);
};

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D final : public Component {
public:
    // ---- designer fields ---------------------------------------------------------
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    bool freezeRotation = false;
    float drag = 0;
    float angularDrag = 0.05f;

    static void reflect(ClassBuilder<Rigidbody2D>& c);

    // ---- state (read at once, written at once) -------------------------------------
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    Vec2 position() const;
    // Puts the body there now (and its transform's x and y).
    void movePosition(Vec2 p);
    void setGravityScale(float s);
    void setFreezeRotation(bool f);
    void addForce(Vec2 force);

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Access;
    void* proxy_ = nullptr;
    Vec2 velocity_{0, 0};  // kept while not simulated
    float angularVelocity_ = 0;
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset{0, 0};
    bool hasMaterial = false;     // false: the default surface
    PhysicsMaterial2D material;   // used when hasMaterial

    // True when the world point (x, y) lies inside this collider.
    bool overlapPoint(Vec2 point) const;
    // The material in use, or nullptr for the default surface.
    const PhysicsMaterial2D* sharedMaterial() const { return hasMaterial ? &material : nullptr; }
    void setSharedMaterial(const PhysicsMaterial2D* m);
    Rigidbody2D* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    static void reflect(ClassBuilder<Collider2D>& c);

protected:
    Collider2D() = default;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Access;
    void* proxy_ = nullptr;
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;  // scaled by the larger of the object's x and y scale

    static void reflect(ClassBuilder<CircleCollider2D>& c);
};

}  // namespace bb
