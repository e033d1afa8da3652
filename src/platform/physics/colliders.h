// Colliders: the shapes objects have in the physics world, solid or trigger volumes.
//
// A collider takes part only while its object is active and the collider is
// enabled. Solid colliders on an object with a Rigidbody (or below one, on objects
// without their own body) move with that body; the others are static scenery that
// follows its transform at every physics step. See docs/physics.md for the rules of
// which pairs send trigger and collision callbacks.
#pragma once
#include <vector>

#include "platform/object.h"

namespace bb {

namespace physics_detail {
struct Access;  // the world's files reach the records kept on components
}

template <class C>
class ClassBuilder;
class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;  // a volume that reports overlaps and stops nothing

    // The body this collider moves with, or nullptr for static scenery.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(ClassBuilder<Collider>& c);

protected:
    Collider() = default;
    void* proxy_ = nullptr;  // the world's record of this collider, while it takes part

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Access;
};

class BoxCollider final : public Collider {
public:
    Vec3 center{0, 0, 0};  // in the object's local units
    Vec3 size{1, 1, 1};

    static void reflect(ClassBuilder<BoxCollider>& c);
};

class SphereCollider final : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;  // scaled by the largest axis of the object's scale

    static void reflect(ClassBuilder<SphereCollider>& c);
};

class CapsuleCollider final : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // the long axis: 0 x, 1 y, 2 z

    static void reflect(ClassBuilder<CapsuleCollider>& c);
};

// The triangles of the object's shape (the first TriangleSource on it: a MeshRenderer
// or a Terrain), for static scenery. On a moving body, or with `convex`, the mesh's
// convex hull is used instead.
class MeshCollider final : public Collider {
public:
    bool convex = false;

    static void reflect(ClassBuilder<MeshCollider>& c);
};

// One point of a contact, in world space.
struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};  // points away from the other collider, toward the receiver
    float separation = 0;  // negative while the shapes overlap
};

// What a collision callback is told about the other side of the contact.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;  // its body, or nullptr for static scenery
    Transform* transform = nullptr;
    Vec3 relativeVelocity{0, 0, 0};  // the other's velocity minus the receiver's
    std::vector<ContactPoint> contacts;
};

}  // namespace bb
