/*
 * Connects the physics components to the world that simulates them. Enable, disable and destroy
 * handlers find the world through the object's engine and hand the component over; with no engine
 * or no world they do nothing. Forces, torques and moves on a Rigidbody are only noted in pending
 * fields here, and its position and rotation read back a noted move first. The 2D setters store
 * the value, then tell the world at once if it holds a record for the component. The reflect
 * functions name the fields, and registerPhysicsClasses enters the classes in the registry.
 */
#include "platform/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect.h"

namespace bb {

namespace {
// Gives nullptr when the object has no engine or no world is found for it, so callers must test
// the result.
PhysicsWorld* worldOf(const Component& c) {
    Engine* e = c.gameObject().engine();
    return e ? PhysicsWorld::of(*e) : nullptr;
}
}  // namespace

// ---- colliders ------------------------------------------------------------------------

void Collider::onEnable() {
    if (PhysicsWorld* w = worldOf(*this)) w->colliderEnabled(*this);
}
void Collider::onDisable() {
    if (PhysicsWorld* w = worldOf(*this)) w->colliderDisabled(*this);
}
void Collider::onDestroy() {
    if (PhysicsWorld* w = worldOf(*this)) w->colliderDestroyed(*this);
}

// Walks from the collider's own object up through its parents, and the nearest body wins. A
// CharacterController counts as having no body, even below one.
Rigidbody* Collider::attachedRigidbody() const {
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (Rigidbody* rb = g->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

void Collider::reflect(ClassBuilder<Collider>& c) { c.field("isTrigger", &Collider::isTrigger); }

void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) {
    c.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}
void SphereCollider::reflect(ClassBuilder<SphereCollider>& c) {
    c.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}
void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& c) {
    c.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}
void MeshCollider::reflect(ClassBuilder<MeshCollider>& c) { c.field("convex", &MeshCollider::convex); }

// ---- rigid body -------------------------------------------------------------------------

void Rigidbody::reflect(ClassBuilder<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("velocity", &Rigidbody::velocity)
        .field("angularVelocity", &Rigidbody::angularVelocity);
}

void Rigidbody::onEnable() {
    if (PhysicsWorld* w = worldOf(*this)) w->bodyEnabled(*this);
}
void Rigidbody::onDisable() {
    if (PhysicsWorld* w = worldOf(*this)) w->bodyDisabled(*this);
}

// Adds to one of four running totals, kept apart by mode: two Force calls of (0, 10, 0) leave (0,
// 20, 0) in pendingForce_ and the other totals as they were.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (!std::isfinite(f.x + f.y + f.z)) return;  // one bad value would poison the body for good
    switch (mode) {
        case ForceMode::Force: pendingForce_ += f; break;
        case ForceMode::Acceleration: pendingAccel_ += f; break;
        case ForceMode::Impulse: pendingImpulse_ += f; break;
        case ForceMode::VelocityChange: pendingDeltaV_ += f; break;
    }
}

// The local force is turned by rotation(), which is the target of a waiting moveRotation() if
// there is one, not the transform's present rotation.
void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    if (!std::isfinite(t.x + t.y + t.z)) return;
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += t; break;
        case ForceMode::Acceleration: pendingAngularAccel_ += t; break;
        case ForceMode::Impulse: pendingAngularImpulse_ += t; break;
        case ForceMode::VelocityChange: pendingAngularDeltaV_ += t; break;
    }
}

void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) { addTorque(rotation() * t, mode); }

// Only notes the target; the transform stays put here. A second call replaces the first, so moves
// do not add up as forces do.
void Rigidbody::movePosition(Vec3 p) {
    if (!std::isfinite(p.x + p.y + p.z)) return;
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::moveRotation(Quat q) {
    moveRotation_ = glm::normalize(q);
    hasMoveRotation_ = true;
}

// A noted move is reported at once, so a script that adds a step to position() twice before the
// move is applied gets both steps.
Vec3 Rigidbody::position() const { return hasMovePosition_ ? movePosition_ : transform().position(); }
Quat Rigidbody::rotation() const { return hasMoveRotation_ ? moveRotation_ : transform().rotation(); }

void Rigidbody::setFreezeRotation(bool freeze) {
    if (freeze) constraints |= RigidbodyConstraints::FreezeRotation;
    else constraints &= ~RigidbodyConstraints::FreezeRotation;
}

// ---- character controller ---------------------------------------------------------------

void CharacterController::reflect(ClassBuilder<CharacterController>& c) {
    c.field("center", &CharacterController::center)
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset);
}

// Non-finite motion moves nothing and returns the flags of the last move. The world carries out
// the move only when it holds a record of this controller.
int CharacterController::move(Vec3 motion) {
    if (!std::isfinite(motion.x + motion.y + motion.z)) return flags_;
    if (PhysicsWorld* w = worldOf(*this); w && proxy_) return w->moveController(*this, motion);
    // No physics here (or the controller is off): move freely, touching nothing.
    transform().setPosition(transform().position() + motion);
    // Velocity is worked back from the displacement: 0.1 units in a frame of 0.02 s gives 5 units
    // per second. A zero frame time gives zero velocity instead of a division by zero.
    float dt = gameObject().engine() ? gameObject().engine()->time().deltaTime() : 0;
    velocity_ = dt > 0 ? motion / dt : Vec3(0);
    flags_ = CollisionFlags::None;
    return flags_;
}

// Takes a speed in units per second and ignores its y, since the fall is kept in fallSpeed_ from
// call to call. The frame time is applied here, so callers must not do it as well.
bool CharacterController::simpleMove(Vec3 speed) {
    Engine* e = gameObject().engine();
    float dt = e ? e->time().deltaTime() : 0;
    PhysicsWorld* w = e ? PhysicsWorld::of(*e) : nullptr;
    float g = w ? -w->gravity().y : 9.81f;
    // On the ground the fall starts again from one frame of gravity, so it stays pressed down.
    fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
    // With g 9.81 and frames of 0.02 s, a grounded call has fallSpeed_ 0.1962 and moves down
    // 0.0039; the next, if airborne, has 0.3924 and moves 0.0078.
    move(Vec3(speed.x * dt, -fallSpeed_ * dt, speed.z * dt));
    return isGrounded();
}

// ---- 2D ---------------------------------------------------------------------------------

void PhysicsMaterial2D::reflect(RecordBuilder<PhysicsMaterial2D>& r) {
    r.field("friction", &PhysicsMaterial2D::friction).field("bounciness", &PhysicsMaterial2D::bounciness);
}

void Rigidbody2D::reflect(ClassBuilder<Rigidbody2D>& c) {
    c.field("bodyType", &Rigidbody2D::bodyType)
        .field("mass", &Rigidbody2D::mass)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .field("drag", &Rigidbody2D::drag)
        .field("angularDrag", &Rigidbody2D::angularDrag);
}

void Rigidbody2D::onEnable() {
    if (PhysicsWorld* w = worldOf(*this)) w->body2DEnabled(*this);
}
void Rigidbody2D::onDisable() {
    if (PhysicsWorld* w = worldOf(*this)) w->body2DDisabled(*this);
}

// The new value reaches Box2D now if the body has a record. Otherwise it waits in the field, which
// body2DEnabled() reads when it creates the body.
void Rigidbody2D::setGravityScale(float s) {
    gravityScale = s;
    if (PhysicsWorld* w = worldOf(*this); w && proxy_) w->body2DChanged(*this);
}

void Rigidbody2D::setFreezeRotation(bool f) {
    freezeRotation = f;
    if (PhysicsWorld* w = worldOf(*this); w && proxy_) w->body2DChanged(*this);
}

void Collider2D::reflect(ClassBuilder<Collider2D>& c) {
    c.field("isTrigger", &Collider2D::isTrigger)
        .field("offset", &Collider2D::offset)
        .field("hasMaterial", &Collider2D::hasMaterial)
        .field("material", &Collider2D::material);
}

void Collider2D::onEnable() {
    if (PhysicsWorld* w = worldOf(*this)) w->collider2DEnabled(*this);
}
void Collider2D::onDisable() {
    if (PhysicsWorld* w = worldOf(*this)) w->collider2DDisabled(*this);
}

// Copies the material, so later changes to *m do not reach this collider. nullptr selects the
// default surface but leaves the old copy in material, unused while hasMaterial is false.
void Collider2D::setSharedMaterial(const PhysicsMaterial2D* m) {
    hasMaterial = m != nullptr;
    if (m) material = *m;
    if (PhysicsWorld* w = worldOf(*this); w && proxy_) w->collider2DChanged(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (Rigidbody2D* rb = g->getComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

bool Collider2D::overlapPoint(Vec2 p) const {
    // Geometry of the collider as it stands now, physics world or not.
    if (auto* c = dynamic_cast<const CircleCollider2D*>(this)) {
        const Transform& t = transform();
        Vec3 s = glm::abs(t.lossyScale());
        Vec3 centre = t.transformPoint(Vec3(offset, 0));
        // A radius of 0.5 under a scale of (2, -3) gives 1.5: abs() drops the mirroring, and the
        // larger axis keeps the shape a circle.
        float r = c->radius * std::max(s.x, s.y);
        Vec2 d = p - Vec2(centre);
        // A point exactly on the rim counts as inside.
        return glm::dot(d, d) <= r * r;
    }
    return false;
}

void CircleCollider2D::reflect(ClassBuilder<CircleCollider2D>& c) { c.field("radius", &CircleCollider2D::radius); }

// ---- registration ---------------------------------------------------------------------

void registerPhysicsClasses() {
    auto& r = ClassRegistry::get();
    // Base classes go in before the classes that name them as a second template argument.
    r.add<Collider>("Collider");
    r.add<BoxCollider, Collider>("BoxCollider");
    r.add<SphereCollider, Collider>("SphereCollider");
    r.add<CapsuleCollider, Collider>("CapsuleCollider");
    r.add<MeshCollider, Collider>("MeshCollider");
    r.add<CharacterController, Collider>("CharacterController");
    r.add<Rigidbody>("Rigidbody");
    r.add<Rigidbody2D>("Rigidbody2D");
    r.add<Collider2D>("Collider2D");
    r.add<CircleCollider2D, Collider2D>("CircleCollider2D");
}

}  // namespace bb
