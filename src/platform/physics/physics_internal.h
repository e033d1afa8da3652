// The world's records of colliders and bodies, shared by the files of this folder
// only: this is where Bullet and Box2D types appear.
#pragma once
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>  // Required for: the 3D world, shapes, bodies, queries
#include <box2d/box2d.h>             // Required for: the 2D world

#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bb {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
// A script's bad value (a division by zero) is replaced before it reaches Bullet or Box2D.
inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Collision groups: which kinds of collision object meet in the broad phase. Pairs
// that can neither respond nor send a callback never meet (static with static,
// kinematic solid with static solid or with kinematic solid).
namespace group {
inline constexpr int Static = 1;            // static solid scenery
inline constexpr int StaticTrigger = 2;     // trigger volume without a body
inline constexpr int Kinematic = 4;         // kinematic body's solid parts, controllers
inline constexpr int BodyTrigger = 8;       // trigger volume moving with a body
inline constexpr int Dynamic = 16;          // dynamic body's solid parts
inline constexpr int Query = 32;            // rays, sweeps, overlaps
inline constexpr int All = Static | StaticTrigger | Kinematic | BodyTrigger | Dynamic | Query;
int maskFor(int g);
}  // namespace group

// userIndex of a Bullet collision object: what its userPointer is.
inline constexpr int kUserCollider = 1;  // a ColRec (a collider on its own)
inline constexpr int kUserBody = 2;      // a BodyRec (a body's compound of colliders)

struct BodyRec;
struct ColRec;
struct Body2DRec;
struct Col2DRec;

struct physics_detail::Access {
    static ColRec* rec(const Collider& c) { return static_cast<ColRec*>(c.proxy_); }
    static BodyRec* rec(const Rigidbody& r) { return static_cast<BodyRec*>(r.proxy_); }
    static Col2DRec* rec(const Collider2D& c) { return static_cast<Col2DRec*>(c.proxy_); }
    static Body2DRec* rec(const Rigidbody2D& r) { return static_cast<Body2DRec*>(r.proxy_); }
    template <class T>
    static void forget(T& component) { component.proxy_ = nullptr; }
};
using physics_detail::Access;

// What a collider's shape was built from: a change rebuilds it.
struct ShapeKey {
    int kind = -1;
    bool trigger = false;
    bool convex = false;
    float v[10] = {};
    const void* mesh = nullptr;      // the TriangleSource
    const void* meshData = nullptr;  // its vertices: they move when its shape is made again
    size_t meshVertices = 0, meshIndices = 0;
    bool operator==(const ShapeKey& o) const;
};

struct ColRec {
    Collider* col = nullptr;
    Ref<Collider> ref;
    uint64_t serial = 0;
    CharacterController* controller = nullptr;
    int kind = -1;               // its class as a ShapeKey kind (0 box .. 4 mesh), fixed at creation
    bool dirty = true;           // owner and shape to be resolved at the next sync
    ShapeKey key;
    Vec3 shapeScale{1, 1, 1};
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btVector3> meshVertices;  // storage a triangle mesh shape points into
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    Vec3 centerOffset{0, 0, 0};  // shape centre from the object's origin, local and scaled

    // A solid collider that is part of a body's compound (owner set, child its index),
    // or a collision object of its own: scenery, a trigger (following owner when
    // set), or a controller.
    BodyRec* owner = nullptr;
    int child = -1;
    // Not part of a body but carried by a controller on its object or above: such
    // colliders count as moving ones (a player's sensor volume meets scenery).
    CharacterController* rider = nullptr;
    Vec3 childPos{0, 0, 0};  // pose in the body's frame, as built
    Quat childRot{1, 0, 0, 0};
    std::unique_ptr<btCollisionObject> object;
    int group = 0;
    bool inWorld = false;
    Vec3 syncedPos{NAN, NAN, NAN};
    Quat syncedRot{1, 0, 0, 0};

    bool trigger() const { return key.trigger; }
    bool standalone() const { return object != nullptr; }
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    uint64_t serial = 0;
    bool dirty = true;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColRec*> solids;  // compound child i is solids[i]
    bool inWorld = false;
    bool kinematic = false;  // as built
    float mass = -1;
    int constraints = -1;
    bool useGravity = true;
    Vec3 writtenVelocity{0, 0, 0}, writtenAngular{0, 0, 0};
    Vec3 velocityBeforeStep{0, 0, 0};  // what contacts report: the speed they met at
    Vec3 writtenPos{0, 0, 0};
    Quat writtenRot{1, 0, 0, 0};
    bool written = false;
};

struct Body2DRec;
struct Col2DRec {
    Collider2D* col = nullptr;
    Ref<Collider2D> ref;
    uint64_t serial = 0;
    bool dirty = true;
    Body2DRec* owner = nullptr;
    b2Body* ownBody = nullptr;  // a static body of its own when no Rigidbody2D carries it
    b2Fixture* fixture = nullptr;
    float builtRadius = -1;
    Vec2 builtOffset{NAN, NAN};
    bool builtTrigger = false;
};

struct Body2DRec {
    Rigidbody2D* rb = nullptr;
    Ref<Rigidbody2D> ref;
    uint64_t serial = 0;
    b2Body* body = nullptr;
    std::vector<Col2DRec*> colliders;
    bool massDirty = true;
    Vec2 writtenPos{0, 0};
    float writtenAngle = 0;
    bool written = false;
};

struct PendingExit {
    Ref<Collider> a, b;
    Collider* pa = nullptr;
    Collider* pb = nullptr;
    bool trigger = false;
};

struct ContactState {
    Ref<Collider> a, b;  // a is the older collider
    bool trigger = false;
};

// Bullet reserves room for 4,096 contacts up front (4 MB), every slot written as it
// links its free list; a school level has at most a handful of pairs in contact at
// once (5 in the race, 1-3 in the others), and past the pool Bullet takes memory from
// the heap.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 32;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
    return info;
}

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& world;
    Engine* engine = nullptr;

    // ---- Bullet ----
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::map<const Collider*, std::unique_ptr<ColRec>> colliders;
    std::map<const Rigidbody*, std::unique_ptr<BodyRec>> bodies;
    std::vector<ColRec*> colliderOrder;  // creation order (may hold nullptr holes)
    std::vector<BodyRec*> bodyOrder;
    bool anyDirty = true;
    uint64_t syncedFrame = ~0ull;

    std::map<std::pair<uint64_t, uint64_t>, ContactState> contacts;
    std::vector<PendingExit> pendingExits;

    // ---- Box2D ----
    b2World world2d{b2Vec2(0, -9.81f)};
    std::map<const Collider2D*, std::unique_ptr<Col2DRec>> colliders2d;
    std::map<const Rigidbody2D*, std::unique_ptr<Body2DRec>> bodies2d;
    std::vector<Col2DRec*> collider2dOrder;
    std::vector<Body2DRec*> body2dOrder;

    // 3D
    void sync(float dt, bool forStep);
    void resolveCollider(ColRec& r);
    bool buildShape(ColRec& r, bool forDynamicBody);
    ShapeKey keyOf(ColRec& r, Vec3 scale) const;
    void makeStandalone(ColRec& r, BodyRec* follows);
    void removeStandalone(ColRec& r);
    void detachFromBody(ColRec& r);
    void rebuildBody(BodyRec& b);
    void removeBodyFromWorld(BodyRec& b);
    void syncBodyConfig(BodyRec& b);
    void followMovingParts(BodyRec& b);
    void afterStep(float dt);
    void collectContacts();
    void deliverPendingExits();
    void sendExitNow(Collider* a, Collider* b, bool trigger);
    void dropContactsOf(Collider& c, bool immediate);
    ColRec* recOf(const btCollisionObject* o, int childIndex) const;
    BodyRec* bodyOwning(const Collider& c) const;
    CharacterController* controllerCarrying(const Collider& c) const;
    Vec3 velocityOf(const ColRec& r) const;
    void compact();
    void ensureSynced();

    // 2D
    void sync2D(bool forStep);
    void rebuild2DCollider(Col2DRec& r);
    void destroyFixture(Col2DRec& r);
    void update2DMass(Body2DRec& b);
    void afterStep2D();
};

// Behaviours that hear contacts of a collider: those of its object and, when it
// moves with a body on another object, those of the body's object.
void contactReceivers(Collider& c, std::vector<class Behaviour*>& out);

}  // namespace bb
