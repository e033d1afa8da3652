// A character controller: a capsule moved by script that slides along walls, climbs
// steps up to stepOffset and slopes up to slopeLimit, and is not pushed by anything.
//
// move() works at once (not at the physics step) against the world as it was at the
// last step or query, and calls onControllerColliderHit on every behaviour of its
// object for each solid collider it touched on the way. For triggers and ray casts
// the controller is a collider like any other (a kinematic capsule).
#pragma once
#include "platform/physics/colliders.h"

namespace bb {

namespace physics_detail {
struct Access;  // the world's files reach the records kept on components
}

template <class C>
class ClassBuilder;
class CharacterController;
class Rigidbody;

namespace CollisionFlags {
inline constexpr int None = 0;
inline constexpr int Sides = 1;
inline constexpr int Above = 2;
inline constexpr int Below = 4;
}  // namespace CollisionFlags

// What onControllerColliderHit is told about one touch during a move.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;      // what was touched
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;    // its body, or nullptr for static scenery
    Transform* transform = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};              // of the touched surface, toward the controller
    Vec3 moveDirection{0, 0, 0};       // unit direction of the move that touched it
    float moveLength = 0;              // how far that move went
};

class CharacterController final : public Collider {
public:
    // ---- designer fields ---------------------------------------------------------
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;        // end to end, caps included
    float slopeLimit = 45;   // degrees: steeper ground is a wall
    float stepOffset = 0.3f; // the highest step climbed without jumping

    static void reflect(ClassBuilder<CharacterController>& c);

    // Moves by motion (world units), returns the CollisionFlags bits touched.
    int move(Vec3 motion);
    // Moves at speed (units per second) over this frame, with gravity; true when grounded.
    bool simpleMove(Vec3 speed);

    bool isGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }
    int collisionFlags() const { return flags_; }
    Vec3 velocity() const { return velocity_; }  // of the last move

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Access;
    int flags_ = CollisionFlags::None;
    Vec3 velocity_{0, 0, 0};
    float fallSpeed_ = 0;  // simpleMove's gravity
};

}  // namespace bb
