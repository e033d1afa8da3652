// A rigid body: mass, velocity and forces for an object and its solid colliders.
//
// Dynamic bodies are moved by the simulation and write their transform after each
// physics step; setting such an object's position by script teleports the body
// (its velocity is kept). Kinematic bodies follow their transform (or movePosition)
// and push dynamic bodies out of the way. Forces and impulses added between two
// steps are applied at the next step, as engines do.
#pragma once
#include "platform/object.h"

namespace bb {

namespace physics_detail {
struct Access;  // the world's files reach the records kept on components
}

template <class C>
class ClassBuilder;
class PhysicsWorld;

enum class ForceMode {
    Force = 0,           // newtons, over the step: dv = F / m × dt
    Impulse = 1,         // newton-seconds, at once: dv = J / m
    VelocityChange = 2,  // dv as given, ignoring mass
    Acceleration = 3,    // m/s², over the step, ignoring mass
};

// Bit flags, values as designers know them from scene files.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 2;
inline constexpr int FreezePositionY = 4;
inline constexpr int FreezePositionZ = 8;
inline constexpr int FreezeRotationX = 16;
inline constexpr int FreezeRotationY = 32;
inline constexpr int FreezeRotationZ = 64;
inline constexpr int FreezePosition = 14;
inline constexpr int FreezeRotation = 112;
inline constexpr int FreezeAll = 126;
}  // namespace RigidbodyConstraints

class Rigidbody final : public Component {
public:
    // ---- designer fields ---------------------------------------------------------
    float mass = 1;             // kilograms; values below 1e-4 count as 1e-4
    float drag = 0;             // linear damping: v *= 1 / (1 + drag × dt) per step
    float angularDrag = 0.05f;  // the same for the spin
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;  // RigidbodyConstraints bits
    Vec3 velocity{0, 0, 0};         // world units per second; read after a step, written any time
    Vec3 angularVelocity{0, 0, 0};  // radians per second, world axes

    static void reflect(ClassBuilder<Rigidbody>& c);

    // ---- forces (applied at the next physics step) ---------------------------------
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);  // in the body's own axes
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

    // ---- placement ---------------------------------------------------------------
    // Moves the body to these at the next step: a kinematic body sweeps there and
    // pushes what it meets, a dynamic one is put there.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);
    Vec3 position() const;
    Quat rotation() const;

    void setFreezeRotation(bool freeze);
    bool freezeRotation() const { return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Access;
    // What was added since the last step, in world axes, by kind (mass and inertia
    // are applied at the step, so a mass set after the call still counts).
    Vec3 pendingForce_{0, 0, 0}, pendingAccel_{0, 0, 0}, pendingImpulse_{0, 0, 0}, pendingDeltaV_{0, 0, 0};
    Vec3 pendingTorque_{0, 0, 0}, pendingAngularAccel_{0, 0, 0}, pendingAngularImpulse_{0, 0, 0},
        pendingAngularDeltaV_{0, 0, 0};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_{0, 0, 0};
    Quat moveRotation_{1, 0, 0, 0};
    void* proxy_ = nullptr;  // the world's record, while simulated
};

}  // namespace bb
