/*
 * Runs a Bullet world for 3D and a Box2D world for 2D behind the engine's colliders and
 * rigidbodies. Each registered component gets a record; sync pushes shapes, poses, velocities and
 * queued forces into Bullet, the world steps, afterStep writes results back to the transforms, and
 * collectContacts compares touching pairs with the previous step's to send enter, stay and exit
 * calls. Solid colliders below a body become children of its compound shape, while scenery,
 * triggers and controllers get collision objects of their own. Rays and overlap tests call
 * ensureSynced first, which syncs once a frame unless something was marked dirty.
 */
#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/triangles.h"  // Required for: MeshCollider's triangles

namespace bb {

namespace {
// Solid contacts closer than this count as touching (resting contacts hover near 0).
constexpr float kContactSlop = 0.01f;
// A ray "to infinity" ends this far away; beyond it float precision is gone anyway.
constexpr float kLongestRay = 5000.0f;
// Largest difference on one axis that still counts as the same position in samePose.
constexpr float kPoseEpsilon = 1e-5f;

// Tells real moves from rounding noise, so unmoved objects are not pushed to Bullet again. A NaN
// difference is not greater than the tolerance, so callers have to test for finite values
// separately.
bool samePose(Vec3 a, Vec3 b, Quat qa, Quat qb) {
    if (glm::any(glm::greaterThan(glm::abs(a - b), Vec3(kPoseEpsilon)))) return false;
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between them, so this lets through turns of roughly 0.05 degrees.
    return std::abs(glm::dot(qa, qb)) > 1.0f - 1e-7f;
}

btTransform poseOf(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// A value a script computed badly (a division by zero) must not reach Bullet: one
// NaN in a pose or a velocity spreads through every contact it touches.
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
// The lower limit keeps the divisions by mass in sync away from zero, and keeps a zero mass from
// making Bullet treat a dynamic body as immovable.
float massOf(const Rigidbody& rb) { return std::max(finiteOr(rb.mass, 1.0f), 1e-4f); }

}  // namespace

// Bullet pairs two objects only when each one's mask contains the other's group. Kinematic against
// Static fails on both sides, so controllers and kinematic bodies make no contacts with scenery,
// while Dynamic meets both. Query stays in the masks so that rays and overlap tests can reach the
// objects.
int group::maskFor(int g) {
    switch (g) {
        case Static: return BodyTrigger | Dynamic | Query;
        case StaticTrigger: return Kinematic | BodyTrigger | Dynamic | Query;
        case Kinematic: return StaticTrigger | BodyTrigger | Dynamic | Query;
        case BodyTrigger:
        case Dynamic: return All;
        default: return All;
    }
}

// An unequal key makes sync rebuild the shape, so whatever buildShape depends on has to be
// compared here. Mesh geometry is compared by address and counts, not vertex by vertex.
bool ShapeKey::operator==(const ShapeKey& o) const {
    if (kind != o.kind || trigger != o.trigger || convex != o.convex || mesh != o.mesh || meshData != o.meshData ||
        meshVertices != o.meshVertices || meshIndices != o.meshIndices)
        return false;
    for (int i = 0; i < 10; ++i)
        if (v[i] != o.v[i]) return false;
    return true;
}

// ---- module ----------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : world(owner) {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the boxes of active objects only. Code that moves a sleeping object
    // has to call updateSingleAabb itself, as sync does.
    dynamics.setForceUpdateAllAabbs(false);
    // Contacts are read from the dispatcher's manifolds after each step.
    dynamics.getSolverInfo().m_numIterations = 10;
}

// Objects leave the Bullet world before the records that own them are freed. A component is told
// to forget its record only if its Ref still leads to the same pointer; otherwise it may already
// be gone.
PhysicsWorld::Impl::~Impl() {
    for (auto& [_, b] : bodies) {
        if (b->inWorld) dynamics.removeRigidBody(b->body.get());
        if (b->rb && b->ref.get() == b->rb) Access::forget(*b->rb);
    }
    for (auto& [_, r] : colliders) {
        if (r->inWorld) dynamics.removeCollisionObject(r->object.get());
        if (r->col && r->ref.get() == r->col) Access::forget(*r->col);
    }
    for (auto& [_, b] : bodies2d)
        if (b->rb && b->ref.get() == b->rb) Access::forget(*b->rb);
    for (auto& [_, c] : colliders2d)
        if (c->col && c->ref.get() == c->col) Access::forget(*c->col);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(const Engine& engine) { return engine.module<PhysicsWorld>(); }

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    // massOf returns at least 1e-4, so -1 differs from whatever it gives and sends syncBodyConfig
    // into its mass and gravity branch. Entries are null where a body was disabled since the last
    // compact.
    for (auto* b : impl_->bodyOrder)
        if (b) b->mass = -1;  // re-applies gravity at the next sync
}

void PhysicsWorld::setGravity2D(Vec2 g) {
    gravity2D_ = g;
    // The 2D world takes its gravity directly; the 3D bodies each carry their own copy, which has
    // to be renewed one by one.
    impl_->world2d.SetGravity(b2Vec2(g.x, g.y));
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size() + impl_->colliders2d.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size() + impl_->bodies2d.size(); }
size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }

void PhysicsWorld::beginFrame(Engine& e) {
    impl_->engine = &e;
}

// The order matters: scene state goes in, both worlds step, poses come back, and only then do the
// contact callbacks run, so scripts see transforms from after the step. A dt of zero or less does
// nothing, and queued forces stay queued.
void PhysicsWorld::fixedStep(Engine& e, float dt) {
    impl_->engine = &e;
    if (dt <= 0) return;
    impl_->sync(dt, true);
    impl_->sync2D(true);
    // With zero substeps Bullet advances by exactly dt in one step, instead of cutting time into
    // its own fixed slices and interpolating.
    impl_->dynamics.stepSimulation(dt, 0);
    impl_->world2d.Step(dt, 8, 3);
    ++steps_;
    impl_->afterStep(dt);
    impl_->afterStep2D();
    // Set before the callbacks run, so a ray cast from one of them does not sync the whole scene
    // again unless a collider or body came or went.
    impl_->syncedFrame = e.time().frameCount();
    impl_->collectContacts();
}

void PhysicsWorld::sceneUnloading(Engine&, Scene&) {
    // Nothing to do here: the scene's colliders leave one by one through onDisable and
    // onDestroy, and those that waited for the next step send their exits as they go
    // (to objects kept across the load; the scene's own are gone by then).
}

// Pushes script moves into the physics worlds at once, without stepping. syncedFrame is left
// alone, so the next query in a frame not yet synced still syncs again.
void PhysicsWorld::syncTransforms() {
    impl_->sync(0, false);
    impl_->sync2D(false);
}

// Queries pay for at most one sync per frame, unless anyDirty is set. A transform moved after that
// sync is seen by queries only after syncTransforms, the next step or the next frame.
void PhysicsWorld::Impl::ensureSynced() {
    uint64_t frame = engine ? engine->time().frameCount() : 0;
    if (!anyDirty && frame == syncedFrame) return;
    sync(0, false);
    syncedFrame = frame;
}

// ---- colliders come and go ---------------------------------------------------------------

void PhysicsWorld::colliderEnabled(Collider& c) {
    if (c.proxy_) return;
    auto rec = std::make_unique<ColRec>();
    rec->col = &c;
    rec->ref = Ref<Collider>(&c);
    rec->serial = c.creationSerial();
    rec->controller = dynamic_cast<CharacterController*>(&c);
    // These numbers are the shape kinds that keyOf, buildShape and RayQuery::process branch on, so
    // they have to change together. With -1 buildShape fails and the collider takes no part.
    rec->kind = dynamic_cast<BoxCollider*>(&c)       ? 0
                : dynamic_cast<SphereCollider*>(&c)  ? 1
                : dynamic_cast<CapsuleCollider*>(&c) ? 2
                : rec->controller                    ? 3
                : dynamic_cast<MeshCollider*>(&c)    ? 4
                                                     : -1;
    c.proxy_ = rec.get();
    bool carries = rec->controller != nullptr;
    // Moving the unique_ptr into the map does not move the record itself, so the raw pointers in
    // proxy_ and colliderOrder hold until the map entry is erased.
    impl_->colliderOrder.push_back(rec.get());
    impl_->colliders[&c] = std::move(rec);
    impl_->anyDirty = true;
    if (carries) {
        // Colliders below a controller ride with it.
        std::vector<Collider*> below;
        c.gameObject().getComponentsInChildren<Collider>(below);
        for (Collider* o : below)
            if (o != &c && Access::rec(*o)) Access::rec(*o)->dirty = true;
    }
}

void PhysicsWorld::colliderDisabled(Collider& c) {
    auto it = impl_->colliders.find(&c);
    if (it == impl_->colliders.end()) return;
    ColRec* r = it->second.get();
    // Destroyed colliders are about to be freed: their exits go out now. Deactivated
    // ones still exist and send theirs after the next step, with the others.
    impl_->dropContactsOf(c, !c.alive());
    impl_->detachFromBody(*r);
    impl_->removeStandalone(*r);
    // The slot is set to null rather than erased, so loops over the list keep valid iterators;
    // compact removes it at the start of the next sync.
    for (auto*& p : impl_->colliderOrder)
        if (p == r) p = nullptr;
    // Riders hold a raw pointer to their controller. It is cleared before the controller can go,
    // and the dirty mark makes resolveCollider find them a new place.
    for (ColRec* o : impl_->colliderOrder)
        if (o && o->rider == &c) {
            o->rider = nullptr;
            o->dirty = true;
        }
    c.proxy_ = nullptr;
    // This frees the record, its shape and its mesh arrays, so it comes after the compound, the
    // world and the riders have let go of them.
    impl_->colliders.erase(it);
    impl_->anyDirty = true;
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
    // Exits still waiting for this collider go out before its memory does.
    std::vector<PendingExit> keep, now;
    for (auto& p : impl_->pendingExits) (p.pa == &c || p.pb == &c ? now : keep).push_back(p);
    // The kept list is put back before a callback runs, so exits queued by a callback join it and
    // do not disturb the loop over the ones being sent.
    impl_->pendingExits.swap(keep);
    for (auto& p : now) impl_->sendExitNow(p.pa, p.pb, p.trigger);
}

void PhysicsWorld::bodyEnabled(Rigidbody& rb) {
    if (rb.proxy_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &rb;
    rec->ref = Ref<Rigidbody>(&rb);
    rec->serial = rb.creationSerial();
    rb.proxy_ = rec.get();
    impl_->bodyOrder.push_back(rec.get());
    impl_->bodies[&rb] = std::move(rec);
    // The colliders below it may now move with it.
    std::vector<Collider*> below;
    // Marking them is enough: resolveCollider asks bodyOwning again at the next sync and moves
    // each one into the body's compound or lets it follow as a trigger.
    rb.gameObject().getComponentsInChildren<Collider>(below);
    for (Collider* c : below)
        if (c->proxy_) static_cast<ColRec*>(c->proxy_)->dirty = true;
    impl_->anyDirty = true;
}

// Takes the body out and turns its colliders loose. They are only marked dirty here; the next sync
// gives each one a new owner or a standalone object.
void PhysicsWorld::bodyDisabled(Rigidbody& rb) {
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end()) return;
    BodyRec* b = it->second.get();
    impl_->removeBodyFromWorld(*b);
    for (ColRec* s : b->solids) {
        s->owner = nullptr;
        s->child = -1;
        s->dirty = true;
    }
    // Triggers that follow the body name it as owner without being listed in solids, so the
    // records are searched for those as well before the body's record is freed.
    for (auto& [_, r] : impl_->colliders)
        if (r->owner == b) {
            r->owner = nullptr;
            r->dirty = true;
        }
    for (auto*& p : impl_->bodyOrder)
        if (p == b) p = nullptr;
    rb.proxy_ = nullptr;
    impl_->bodies.erase(it);
    impl_->anyDirty = true;
}

// Walks up from the collider's own object to the nearest active controller. A Rigidbody on the way
// ends the search, so a body between the collider and the controller takes precedence.
CharacterController* PhysicsWorld::Impl::controllerCarrying(const Collider& c) const {
    if (dynamic_cast<const CharacterController*>(&c)) return nullptr;
    for (const GameObject* g = &c.gameObject(); g; g = g->parent()) {
        if (!g->getComponents<Rigidbody>().empty()) return nullptr;  // a body's, then
        for (CharacterController* cc : g->getComponents<CharacterController>())
            if (cc->isActiveAndEnabled()) return cc;
    }
    return nullptr;
}

// Finds the nearest Rigidbody at or above the collider that is registered; one without a record is
// passed over and the search goes on upward. Controllers belong to no body, even when placed below
// one.
BodyRec* PhysicsWorld::Impl::bodyOwning(const Collider& c) const {
    if (dynamic_cast<const CharacterController*>(&c)) return nullptr;
    for (const GameObject* g = &c.gameObject(); g; g = g->parent())
        for (Rigidbody* rb : g->getComponents<Rigidbody>())
            if (BodyRec* b = Access::rec(*rb)) return b;
    return nullptr;
}

void PhysicsWorld::Impl::detachFromBody(ColRec& r) {
    BodyRec* b = r.owner;
    if (!b) return;
    // Only solid colliders are listed here. A trigger that follows the body just loses its link,
    // and the body stays in the world.
    auto it = std::find(b->solids.begin(), b->solids.end(), &r);
    if (it != b->solids.end()) {
        // The compound points at this collider's shape: take the body out until it is
        // rebuilt at the next sync.
        removeBodyFromWorld(*b);
        b->solids.erase(it);
        b->dirty = true;
    }
    r.owner = nullptr;
    r.child = -1;
}

// The object leaves the world before it is freed, since Bullet keeps a raw pointer to it. The
// shape stays with the record, and a record without an object passes through unchanged.
void PhysicsWorld::Impl::removeStandalone(ColRec& r) {
    if (r.inWorld) dynamics.removeCollisionObject(r.object.get());
    r.inWorld = false;
    r.object.reset();
}

// Empties the compound so that it holds no pointers to collider shapes, which may then be rebuilt
// or freed. The btRigidBody itself is kept, because rebuildBody still reads its velocities, and
// the dirty mark makes the next sync put the body back.
void PhysicsWorld::Impl::removeBodyFromWorld(BodyRec& b) {
    if (b.inWorld) dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
    if (b.compound)
        while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    // A child of -1 means "not in the compound": followMovingParts skips such a part, and
    // collectContacts does not count it as part of a dynamic body.
    for (ColRec* s : b.solids) s->child = -1;
    b.dirty = true;
}

// Runs first in sync, whose loops use the entries without a null check. Loops outside sync have to
// test for null.
void PhysicsWorld::Impl::compact() {
    colliderOrder.erase(std::remove(colliderOrder.begin(), colliderOrder.end(), nullptr), colliderOrder.end());
    bodyOrder.erase(std::remove(bodyOrder.begin(), bodyOrder.end(), nullptr), bodyOrder.end());
}

// ---- shapes ---------------------------------------------------------------------------

ShapeKey PhysicsWorld::Impl::keyOf(ColRec& r, Vec3 s) const {
    // Gathers what the shape depends on, with the scale already applied. For kinds 0 to 3 the
    // scaled centre is in v[0] to v[2] and the sizes follow; a mesh stores its scale there and its
    // offset in v[3] to v[5].
    ShapeKey k;
    Collider* c = r.col;
    k.trigger = c->isTrigger;
    // Sizes have to be positive, so a scale of (-2, 1, 1) gives the same key as (2, 1, 1).
    s = glm::abs(s);
    // The class is looked up once, when the collider comes: this runs every step.
    k.kind = r.kind;
    if (r.kind == 0) {
        auto* b = static_cast<BoxCollider*>(c);
        Vec3 v[2] = {b->center * s, b->size * s};
        // Copies six floats in a row, centre then size, which relies on Vec3 being three packed
        // floats.
        std::copy(&v[0].x, &v[0].x + 6, k.v);
    } else if (r.kind == 1) {
        auto* sp = static_cast<SphereCollider*>(c);
        Vec3 cs = sp->center * s;
        k.v[0] = cs.x, k.v[1] = cs.y, k.v[2] = cs.z;
        // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1, 2, 3)
        // becomes 1.5.
        k.v[3] = sp->radius * std::max({s.x, s.y, s.z});
    } else if (r.kind == 2) {
        auto* cap = static_cast<CapsuleCollider*>(c);
        Vec3 cs = cap->center * s;
        // The height follows the scale of the long axis and the radius the larger of the other
        // two. With direction 1, scale (2, 3, 1), radius 0.5 and height 2, the key gets radius 1
        // and height 6.
        int d = std::clamp(cap->direction, 0, 2);
        float axis = s[d];
        float across = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        k.v[0] = cs.x, k.v[1] = cs.y, k.v[2] = cs.z;
        k.v[3] = cap->radius * across;
        k.v[4] = cap->height * axis;
        k.v[5] = static_cast<float>(d);
    } else if (r.kind == 3) {
        auto* cc = r.controller;
        k.trigger = false;  // a controller is always solid
        Vec3 cs = cc->center * s;
        k.v[0] = cs.x, k.v[1] = cs.y, k.v[2] = cs.z;
        k.v[3] = cc->radius * std::max(s.x, s.z);
        k.v[4] = cc->height * s.y;
    } else if (r.kind == 4) {
        auto* m = static_cast<MeshCollider*>(c);
        k.convex = m->convex;
        k.v[0] = s.x, k.v[1] = s.y, k.v[2] = s.z;
        // The source's buffer address and counts stand for the geometry: when it hands out another
        // buffer or another size, the key differs and the shape is rebuilt. Without a source,
        // buildShape reports the collider and leaves it out.
        if (TriangleSource* source = m->gameObject().getComponent<TriangleSource>()) {
            TriangleView t = source->triangles();
            k.v[3] = t.offset.x, k.v[4] = t.offset.y, k.v[5] = t.offset.z;
            k.mesh = source;
            k.meshData = t.positions;
            k.meshVertices = t.vertexCount;
            k.meshIndices = t.indexCount;
        }
    }
    // NaN is unequal even to itself, so one left in the key would make sync rebuild this shape
    // every time.
    for (float& v : k.v) v = finiteOr(v, 0);
    return k;
}

// Builds r.shape from r.key alone, so r.key has to be set first. Returns false, leaving no shape,
// for an unknown kind or a mesh with less than one triangle. For a dynamic body a mesh becomes a
// convex hull.
bool PhysicsWorld::Impl::buildShape(ColRec& r, bool forDynamicBody) {
    // The shape goes first: a triangle mesh shape points into meshArray, which in turn points into
    // the two vectors cleared after it.
    r.shape.reset();
    r.meshArray.reset();
    r.meshVertices.clear();
    r.meshIndices.clear();
    const ShapeKey& k = r.key;
    // The shape is built around its own centre; callers add this offset, turned by the collider's
    // rotation, when they place it.
    r.centerOffset = {k.v[0], k.v[1], k.v[2]};
    switch (k.kind) {
        case 0: {
            // A box of size 0 on some axis still gets a half extent of 0.001, so it keeps some
            // volume. RayQuery::process repeats this limit and has to match it.
            Vec3 half = glm::max(Vec3(k.v[3], k.v[4], k.v[5]) * 0.5f, Vec3(1e-3f));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet's usual margin of 0.04 is cut down for thin boxes: a smallest half extent of
            // 0.1 gives a margin of 0.025, while 1 keeps 0.04.
            box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.25f));
            r.shape = std::move(box);
            break;
        }
        case 1: r.shape = std::make_unique<btSphereShape>(std::max(k.v[3], 1e-3f)); break;
        case 2:
        case 3: {
            float radius = std::max(k.v[3], 1e-3f);
            // The collider's height includes both caps, but Bullet wants only the part between the
            // cap centres. Height 2 and radius 0.5 leave 1; a height below twice the radius leaves
            // 0, which is a sphere.
            float cyl = std::max(0.0f, k.v[4] - 2 * radius);
            int d = k.kind == 3 ? 1 : static_cast<int>(k.v[5]);
            if (d == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, cyl);
            else if (d == 2) r.shape = std::make_unique<btCapsuleShapeZ>(radius, cyl);
            else r.shape = std::make_unique<btCapsuleShape>(radius, cyl);
            break;
        }
        case 4: {
            // For a mesh v[0] to v[2] hold the scale, not a centre, so the offset set above is
            // cleared. The vertices below already include their own offset.
            r.centerOffset = {0, 0, 0};
            TriangleView data;
            // The pointer was stored as a TriangleSource* in keyOf, and it has to be cast back to
            // exactly that type. The view is fetched anew, because the key keeps only the address
            // and the counts.
            if (k.mesh) data = static_cast<TriangleSource*>(const_cast<void*>(k.mesh))->triangles();
            if (data.indexCount < 3) {
                logf("MeshCollider on \"{}\": no MeshRenderer or Terrain with triangles on the object; it takes no part",
                     r.col->gameObject().name());
                return false;
            }
            Vec3 scale{k.v[0], k.v[1], k.v[2]};
            Vec3 offset{k.v[3], k.v[4], k.v[5]};
            r.meshVertices.reserve(data.vertexCount);
            // The offset is added before scaling, so position 1, offset 2 and scale 3 give 9.
            for (size_t i = 0; i < data.vertexCount; ++i) r.meshVertices.push_back(toBt((data.position(i) + offset) * scale));
            if (k.convex || forDynamicBody) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounding box, which is then worked out once for all
                // points. optimizeConvexHull afterwards drops the points that are not corners of
                // the hull.
                for (auto& v : r.meshVertices) hull->addPoint(v, false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                r.shape = std::move(hull);
            } else {
                // Leftover indices that do not make a full triangle are ignored: 10 indices give 3
                // triangles and 9 are read.
                size_t tris = data.indexCount / 3;
                r.meshIndices.reserve(tris * 3);
                for (size_t i = 0; i < tris * 3; ++i) {
                    uint32_t ix = data.indices[i];
                    // An index beyond the vertices becomes 0, so Bullet does not read past the end
                    // of the array; that triangle comes out misshapen.
                    r.meshIndices.push_back(ix < r.meshVertices.size() ? static_cast<int>(ix) : 0);
                }
                btIndexedMesh m;
                m.m_numTriangles = static_cast<int>(tris);
                // Bullet does not copy these arrays. The record's vectors have to keep their
                // contents and their place in memory for as long as the shape lives.
                m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.meshIndices.data());
                m.m_triangleIndexStride = 3 * sizeof(int);
                m.m_numVertices = static_cast<int>(r.meshVertices.size());
                m.m_vertexBase = reinterpret_cast<const unsigned char*>(r.meshVertices.data());
                m.m_vertexStride = sizeof(btVector3);
                m.m_indexType = PHY_INTEGER;
                m.m_vertexType = PHY_FLOAT;
                r.meshArray = std::make_unique<btTriangleIndexVertexArray>();
                r.meshArray->addIndexedMesh(m, PHY_INTEGER);
                r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
            }
            break;
        }
        default: return false;
    }
    return true;
}

// Gives the collider a collision object of its own: scenery, a trigger, a controller or something
// riding on one. follows is the body a trigger moves with, or null; solid parts of a body go into
// its compound instead. The shape has to be built already.
void PhysicsWorld::Impl::makeStandalone(ColRec& r, BodyRec* follows) {
    removeStandalone(r);
    if (!r.shape) return;
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    r.object->setUserPointer(&r);
    r.object->setUserIndex(kUserCollider);
    int flags = 0;
    if (r.trigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // The group decides through maskFor what the object meets. A solid part riding on a controller
    // lands in Kinematic and meets triggers and dynamic bodies, whereas a trigger on a body lands
    // in BodyTrigger and meets scenery too.
    if (r.controller) {
        r.group = group::Kinematic;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (follows || r.rider) {
        // Solid parts riding on a controller are kinematic like it; triggers riding on
        // anything meet scenery.
        r.group = r.trigger() || follows ? group::BodyTrigger : group::Kinematic;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        r.group = r.trigger() ? group::StaticTrigger : group::Static;
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    r.object->setCollisionFlags(flags);
    // Scenery never moves by itself: its box is updated when its transform moves, not
    // every step. Everything else stays awake.
    r.object->setActivationState(r.group == group::Static || r.group == group::StaticTrigger ? ISLAND_SLEEPING
                                                                                             : DISABLE_DEACTIVATION);
    r.syncedPos = Vec3(NAN);
    r.owner = follows;
    Transform& t = r.col->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    // An unusable pose parks the object at the origin. sync moves it as soon as the transform has
    // finite values that differ from those stored below.
    if (!finite(p) || !finite(q)) {
        p = Vec3(0);
        q = Quat(1, 0, 0, 0);
    }
    // Bullet's origin is the shape's centre, so the offset is turned and added: position (2, 0,
    // 0), offset (0, 1, 0) and a quarter turn about z give (1, 0, 0). syncedPos keeps the
    // transform's own position, which is what sync compares.
    r.object->setWorldTransform(poseOf(p + q * r.centerOffset, q));
    r.syncedPos = p;
    r.syncedRot = q;
    dynamics.addCollisionObject(r.object.get(), r.group, group::maskFor(r.group));
    r.inWorld = true;
}

// Where a collider belongs now (a body's compound, or on its own) and its shape.
void PhysicsWorld::Impl::resolveCollider(ColRec& r) {
    r.dirty = false;
    Transform& t = r.col->transform();
    Vec3 scale = t.lossyScale();
    BodyRec* owner = bodyOwning(*r.col);
    // A body takes precedence over a controller, so a collider has an owner or a rider but not
    // both.
    r.rider = owner ? nullptr : controllerCarrying(*r.col);
    ShapeKey k = keyOf(r, scale);
    bool solidPart = owner && !k.trigger;
    // Both calls have to come before buildShape, which frees the old shape: until then the
    // compound or the standalone object still points at it.
    detachFromBody(r);
    removeStandalone(r);
    // The key is stored even if building fails. A mesh without triangles is therefore reported
    // once and tried again only when its key changes or it is marked dirty, not at every sync.
    r.key = k;
    r.shapeScale = scale;
    // Bodies take convex shapes only: a mesh on one becomes its hull.
    if (!buildShape(r, solidPart)) return;
    if (solidPart) {
        r.owner = owner;
        // Sorting by serial makes the order of the compound's children follow creation, whatever
        // order the colliders were enabled or resolved in.
        owner->solids.push_back(&r);
        std::stable_sort(owner->solids.begin(), owner->solids.end(),
                         [](const ColRec* a, const ColRec* b) { return a->serial < b->serial; });
        // The body leaves the world with its dirty mark set. sync handles bodies after colliders,
        // so it is rebuilt within the same sync, once for all the parts that changed.
        removeBodyFromWorld(*owner);
    } else {
        makeStandalone(r, owner);
    }
}

// ---- bodies ---------------------------------------------------------------------------

void PhysicsWorld::Impl::rebuildBody(BodyRec& b) {
    // Makes a new btRigidBody around the current solids. Its pose comes from the transform and its
    // velocity from the old Bullet body, so adding or removing a collider does not stop a moving
    // object.
    Rigidbody& rb = *b.rb;
    removeBodyFromWorld(b);
    b.dirty = false;
    Transform& t = rb.transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    if (!finite(pos) || !finite(rot)) {
        // Falls back to the last pose exchanged with Bullet, or the origin if there was none yet.
        pos = b.written ? b.writtenPos : Vec3(0);
        rot = b.written ? b.writtenRot : Quat(1, 0, 0, 0);
    }
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>();
    Quat inv = glm::inverse(rot);
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColRec* s = b.solids[i];
        Transform& ct = s->col->transform();
        Vec3 cp = ct.position();
        Quat cq = ct.rotation();
        // The part's centre as seen from the body. With an unturned body at (10, 0, 0), a collider
        // at (11, 0, 0) and an offset of (0, 1, 0), this is (1, 1, 0).
        Vec3 rel = inv * (cp + cq * s->centerOffset - pos);
        Quat relRot = inv * cq;
        if (!finite(rel) || !finite(relRot)) {
            rel = Vec3(0);
            relRot = Quat(1, 0, 0, 0);
        }
        b.compound->addChildShape(poseOf(rel, relRot), s->shape.get());
        // The compound was emptied above, so child i is solids[i]. recOf depends on this match to
        // turn a child number from Bullet into a collider.
        s->child = static_cast<int>(i);
        s->childPos = rel;
        s->childRot = relRot;
    }
    // Read here because the old body is replaced below. On the first build there is none, and the
    // component's starting values are used.
    Vec3 lin = b.body ? fromBt(b.body->getLinearVelocity()) : rb.velocity;
    Vec3 ang = b.body ? fromBt(b.body->getAngularVelocity()) : rb.angularVelocity;
    b.kinematic = rb.isKinematic;
    float mass = massOf(rb);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        // A body without solids gets the inertia of a ball of radius 0.5, which is 0.4 * mass *
        // 0.25, so mass 10 gives 1. syncBodyConfig writes the same factor as 0.1.
        if (b.solids.empty()) inertia = btVector3(mass, mass, mass) * 0.4f * 0.25f;
        else b.compound->calculateLocalInertia(mass, inertia);
    }
    b.motion = std::make_unique<btDefaultMotionState>(poseOf(pos, rot));
    // Mass 0 is how Bullet knows a body that forces and contacts must not move. The body keeps raw
    // pointers to the motion state and the compound, both owned by the record.
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0 : mass, b.motion.get(), b.compound.get(), inertia);
    info.m_friction = 0.6f;
    info.m_rollingFriction = 0;
    info.m_restitution = 0;
    info.m_linearDamping = 0;   // drag is applied after the step, as designers expect it
    info.m_angularDamping = 0;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kUserBody);
    b.body->setActivationState(DISABLE_DEACTIVATION);
    // Without this flag, adding the body to the world would give it the world's gravity.
    // syncBodyConfig sets it per body, so useGravity can switch it off.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    int flags = b.body->getCollisionFlags();
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    if (!b.kinematic) {
        b.body->setLinearVelocity(toBt(lin));
        b.body->setAngularVelocity(toBt(ang));
        // Fast small bodies (balls) would pass through thin scenery in one step.
        float r = 0.5f;
        btVector3 c;
        btScalar rad;
        b.compound->getBoundingSphere(c, rad);
        if (!b.solids.empty()) r = rad;
        // Bullet sweeps a sphere along the path only when a step moves the body further than the
        // threshold. A bounding radius of 0.4 gives a threshold of 0.2 and a sphere of 0.16, small
        // enough to stay within the shape's bounds.
        b.body->setCcdMotionThreshold(r * 0.5f);
        b.body->setCcdSweptSphereRadius(r * 0.4f);
    }
    // The -1 marks differ from the stored settings, so the syncBodyConfig call at the end applies
    // mass, gravity and constraints to the new body.
    b.mass = -1;  // config applied below
    b.constraints = -1;
    int g = b.kinematic ? group::Kinematic : group::Dynamic;
    dynamics.addRigidBody(b.body.get(), g, group::maskFor(g));
    b.inWorld = true;
    b.writtenPos = pos;
    b.writtenRot = rot;
    b.written = true;
    b.writtenVelocity = rb.velocity;
    b.writtenAngular = rb.angularVelocity;
    // b.kinematic was copied from the component above, so this call cannot lead back into
    // rebuildBody.
    syncBodyConfig(b);
}

// Carries over changed settings only; the record holds the values applied last. Switching
// isKinematic changes the group, mass and flags together, so that goes through a full rebuild.
void PhysicsWorld::Impl::syncBodyConfig(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic) {
        rebuildBody(b);
        return;
    }
    float mass = massOf(rb);
    if (mass != b.mass || rb.useGravity != b.useGravity) {
        if (!b.kinematic) {
            btVector3 inertia(0, 0, 0);
            if (b.solids.empty()) inertia = btVector3(mass, mass, mass) * 0.1f;
            else b.compound->calculateLocalInertia(mass, inertia);
            b.body->setMassProps(mass, inertia);
            b.body->updateInertiaTensor();
        }
        b.body->setGravity(rb.useGravity ? toBt(world.gravity()) : btVector3(0, 0, 0));
        b.mass = mass;
        b.useGravity = rb.useGravity;
    }
    if (rb.constraints != b.constraints) {
        int c = rb.constraints;
        using namespace RigidbodyConstraints;
        b.body->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
        b.body->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
        b.constraints = c;
        if (!b.kinematic) {
            btVector3 lf = b.body->getLinearFactor(), af = b.body->getAngularFactor();
            // A factor of 0 blocks new pushes on an axis but leaves the speed already there.
            // Freezing position y gives the factor (1, 0, 1), and a velocity of (3, -2, 1) becomes
            // (3, 0, 1).
            b.body->setLinearVelocity(b.body->getLinearVelocity() * lf);
            b.body->setAngularVelocity(b.body->getAngularVelocity() * af);
        }
    }
}

// Colliders on children of a body's object may be moved by scripts or animation
// (a turret, a door on a car): their parts of the compound follow.
void PhysicsWorld::Impl::followMovingParts(BodyRec& b) {
    if (b.solids.empty()) return;
    Transform& bt = b.rb->transform();
    Vec3 pos = bt.position();
    Quat inv = glm::inverse(bt.rotation());
    bool moved = false;
    for (ColRec* s : b.solids) {
        // Parts on the body's own object cannot move relative to it, and a negative child is not
        // in the compound.
        if (s->child < 0 || &s->col->gameObject() == &b.rb->gameObject()) continue;
        Transform& ct = s->col->transform();
        Quat cq = ct.rotation();
        Vec3 rel = inv * (ct.position() + cq * s->centerOffset - pos);
        Quat relRot = inv * cq;
        if (!finite(rel) || !finite(relRot) || samePose(rel, s->childPos, relRot, s->childRot)) continue;
        // Passing false puts off the compound's bounding box, which is recomputed once after the
        // loop. The inertia stays as it was at the last rebuild or mass change.
        b.compound->updateChildTransform(s->child, poseOf(rel, relRot), false);
        s->childPos = rel;
        s->childRot = relRot;
        moved = true;
    }
    if (moved) {
        b.compound->recalculateLocalAabb();
        if (b.inWorld) dynamics.updateSingleAabb(b.body.get());
    }
}

// ---- the step -------------------------------------------------------------------------

void PhysicsWorld::Impl::sync(float dt, bool forStep) {
    // Brings Bullet in line with the scene. With forStep false only shapes, poses, settings and
    // script-set velocities go over; queued forces wait for a real step. Colliders come before
    // bodies, because resolving one can mark its body for a rebuild.
    compact();
    // Owners and shapes of colliders that came, went or moved between bodies.
    if (anyDirty) {
        for (ColRec* r : colliderOrder)
            if (r->dirty) resolveCollider(*r);
        anyDirty = false;
    }
    // Shapes whose fields or scale changed, and standalone poses.
    for (ColRec* r : colliderOrder) {
        Transform& t = r->col->transform();
        Vec3 scale = t.lossyScale();
        // Scripts write collider fields and scales without telling anyone, so each key is worked
        // out again on every sync and compared with the one the shape was built from.
        ShapeKey k = keyOf(*r, scale);
        if (!(k == r->key)) {
            r->dirty = true;
            resolveCollider(*r);
        }
        // Parts of a compound have no object of their own; followMovingParts moves them along with
        // their body.
        if (!r->standalone()) continue;
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (samePose(p, r->syncedPos, q, r->syncedRot) || !finite(p) || !finite(q)) continue;
        r->object->setWorldTransform(poseOf(p + q * r->centerOffset, q));
        r->syncedPos = p;
        r->syncedRot = q;
        // Sleeping scenery is not refreshed by the step, so without this call contacts and rays
        // would look for it in its old place.
        dynamics.updateSingleAabb(r->object.get());
    }
    for (BodyRec* b : bodyOrder) {
        Rigidbody& rb = *b->rb;
        // rebuildBody already ends with syncBodyConfig, so a body needs only one of the two.
        if (b->dirty || !b->inWorld) rebuildBody(*b);
        else syncBodyConfig(*b);
        followMovingParts(*b);
        btRigidBody* body = b->body.get();
        Transform& t = rb.transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        // A requested move takes the place of the transform's pose. The flags stay set until
        // afterStep, so several syncs before a step use the same target.
        if (rb.hasMovePosition_) p = rb.movePosition_;
        if (rb.hasMoveRotation_) q = rb.moveRotation_;
        if (!finite(p) || !finite(q)) {
            // Left where it was; the transform gets the body's pose back after the step.
            p = b->writtenPos;
            q = b->writtenRot;
        }
        // The component itself is repaired too, so a script reading the velocity back gets the
        // last good value.
        if (!finite(rb.velocity)) rb.velocity = b->writtenVelocity;
        if (!finite(rb.angularVelocity)) rb.angularVelocity = b->writtenAngular;
        if (b->kinematic) {
            btTransform target = poseOf(p, q);
            // For a step only the motion state gets the target. Bullet reads it as the step begins
            // and derives the velocity from the distance: 0.1 units in 0.02 s make 5 units per
            // second, which pushes whatever it hits. Without a step nothing would read it, so the
            // body is moved directly for queries to find.
            b->motion->setWorldTransform(target);
            if (!forStep) {
                body->setWorldTransform(target);
                dynamics.updateSingleAabb(body);
            }
        } else if (!b->written || !samePose(p, b->writtenPos, q, b->writtenRot) || rb.hasMovePosition_ ||
                   rb.hasMoveRotation_) {
            // Moved by script: put the body there, keeping its velocity.
            btTransform target = poseOf(p, q);
            // Bullet keeps the pose in the body, in its interpolation copy and in the motion
            // state. All three are set, so none of them still holds the old place after the jump.
            body->setWorldTransform(target);
            body->setInterpolationWorldTransform(target);
            b->motion->setWorldTransform(target);
            dynamics.updateSingleAabb(body);
            // Storing the new pose keeps the next sync from taking it for another move by a
            // script.
            b->writtenPos = p;
            b->writtenRot = q;
            b->written = true;
        }
        if (!b->kinematic) {
            // Only a velocity that differs from the one last handed out was set by a script;
            // otherwise Bullet's own value stands. The factor keeps frozen axes at 0.
            if (rb.velocity != b->writtenVelocity) body->setLinearVelocity(toBt(rb.velocity) * body->getLinearFactor());
            if (rb.angularVelocity != b->writtenAngular)
                body->setAngularVelocity(toBt(rb.angularVelocity) * body->getAngularFactor());
        }
        if (!forStep) continue;
        if (!b->kinematic) {
            float mass = massOf(rb);
            // Forces and accelerations act over dt, impulses and velocity changes at once, and
            // only forces and impulses are divided by the mass. With mass 2 and dt 0.02, force 100
            // adds 1, acceleration 10 adds 0.2, impulse 4 adds 2 and a velocity change of 1 adds
            // 1, together 4.2.
            Vec3 dv = (rb.pendingForce_ / mass + rb.pendingAccel_) * dt + rb.pendingImpulse_ / mass + rb.pendingDeltaV_;
            body->setLinearVelocity(body->getLinearVelocity() + toBt(dv) * body->getLinearFactor());
            btVector3 dw = toBt(rb.pendingAngularAccel_ * dt + rb.pendingAngularDeltaV_);
            // Torques and angular impulses go through the inverse inertia in world axes, so a long
            // body turns more easily about some axes than others. Angular accelerations and
            // velocity changes above skip it.
            dw += body->getInvInertiaTensorWorld() * toBt(rb.pendingTorque_ * dt + rb.pendingAngularImpulse_);
            body->setAngularVelocity(body->getAngularVelocity() + dw * body->getAngularFactor());
        }
        // Kept for the callbacks' relativeVelocity: after the step the solver has already taken
        // away the speed of the impact.
        b->velocityBeforeStep = fromBt(body->getLinearVelocity());
        // Cleared for kinematic bodies as well, so pushes on one do not pile up and go off when it
        // turns dynamic.
        rb.pendingForce_ = rb.pendingAccel_ = rb.pendingImpulse_ = rb.pendingDeltaV_ = Vec3(0);
        rb.pendingTorque_ = rb.pendingAngularAccel_ = rb.pendingAngularImpulse_ = rb.pendingAngularDeltaV_ = Vec3(0);
    }
}

// Copies the result of the step back to transforms and components and remembers exactly what was
// written. The next sync compares against those values to find out what a script has changed.
void PhysicsWorld::Impl::afterStep(float dt) {
    for (BodyRec* b : bodyOrder) {
        if (!b || !b->inWorld) continue;
        Rigidbody& rb = *b->rb;
        btRigidBody* body = b->body.get();
        Transform& t = rb.transform();
        if (b->kinematic) {
            // The transform gets the requested pose itself. The velocity copied below is the one
            // Bullet derived from the move.
            if (rb.hasMovePosition_) t.setPosition(rb.movePosition_);
            if (rb.hasMoveRotation_) t.setRotation(rb.moveRotation_);
            rb.velocity = fromBt(body->getLinearVelocity());
            rb.angularVelocity = fromBt(body->getAngularVelocity());
        } else {
            float drag = std::max(0.0f, finiteOr(rb.drag, 0)), angularDrag = std::max(0.0f, finiteOr(rb.angularDrag, 0));
            // Dividing by 1 + drag * dt slows the body without ever reversing it, however large
            // the drag. Speed 10 with drag 2 and dt 0.02 becomes about 9.62.
            btVector3 v = body->getLinearVelocity() * (1.0f / (1.0f + drag * dt));
            btVector3 w = body->getAngularVelocity() * (1.0f / (1.0f + angularDrag * dt));
            v *= body->getLinearFactor();
            w *= body->getAngularFactor();
            body->setLinearVelocity(v);
            body->setAngularVelocity(w);
            const btTransform& x = body->getWorldTransform();
            t.setPosition(fromBt(x.getOrigin()));
            t.setRotation(fromBt(x.getRotation()));
            // Read back through the transform, because passing through a parent's scale and
            // rotation can round the values. Storing Bullet's own numbers could make the next sync
            // see a move that no script made.
            b->writtenPos = t.position();
            b->writtenRot = t.rotation();
            b->written = true;
            rb.velocity = fromBt(v);
            rb.angularVelocity = fromBt(w);
        }
        b->writtenVelocity = rb.velocity;
        b->writtenAngular = rb.angularVelocity;
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    }
    // Triggers that ride on bodies follow them now, so queries see them in place.
    for (ColRec* r : colliderOrder) {
        if (!r || !r->standalone() || r->group != group::BodyTrigger) continue;
        Transform& t = r->col->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (samePose(p, r->syncedPos, q, r->syncedRot)) continue;
        r->object->setWorldTransform(poseOf(p + q * r->centerOffset, q));
        r->syncedPos = p;
        r->syncedRot = q;
        dynamics.updateSingleAabb(r->object.get());
    }
}

// ---- contacts -------------------------------------------------------------------------

ColRec* PhysicsWorld::Impl::recOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    // The user index tells what the user pointer leads to, a ColRec or a BodyRec, so the two have
    // to be set together. An object with neither tag gives null.
    if (o->getUserIndex() == kUserCollider) return static_cast<ColRec*>(o->getUserPointer());
    if (o->getUserIndex() == kUserBody) {
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (b->solids.empty()) return nullptr;
        // A missing or out-of-range child number names the first solid, so a hit on a body still
        // leads to a collider.
        if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) childIndex = 0;
        return b->solids[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

// Velocity used for relativeVelocity: a controller's own, a body's from before the step, or zero
// for anything without either. A body's spin is not added at the contact point.
Vec3 PhysicsWorld::Impl::velocityOf(const ColRec& r) const {
    if (r.controller) return r.controller->velocity();
    if (r.owner) return r.owner->velocityBeforeStep;
    return {0, 0, 0};
}

// Collects the behaviours on the collider's object and then those on the body or controller
// carrying it, leaving out the carrier when it is the same object, so none is called twice. An
// inactive collider that still exists gets no calls. The list is fixed before callbacks run, so
// callers test alive() again for each entry.
void contactReceivers(Collider& c, std::vector<Behaviour*>& out) {
    out.clear();
    GameObject& g = c.gameObject();
    if (!g.activeInHierarchy() && c.alive()) return;
    for (Behaviour* b : g.getComponents<Behaviour>())
        if (b->alive()) out.push_back(b);
    GameObject* carrier = nullptr;
    if (Rigidbody* rb = c.attachedRigidbody()) carrier = &rb->gameObject();
    else if (ColRec* r = Access::rec(c); r && r->rider && r->rider->alive()) carrier = &r->rider->gameObject();
    if (carrier && carrier != &g && carrier->activeInHierarchy())
        for (Behaviour* b : carrier->getComponents<Behaviour>())
            if (b->alive()) out.push_back(b);
}

namespace {
enum Kind { kEnter, kStay, kExit };

// One touching pair of this step; a has the lower serial. Triggers carry no points.
struct Found {
    ColRec* a;
    ColRec* b;
    bool trigger;
    std::vector<ContactPoint> points;  // normals toward a
};

// Runs one callback inside Engine::guarded under its name. The names table is indexed by kind, so
// its columns have to follow the order of Kind. col is read for solid contacts only.
void call(Behaviour& b, int kind, bool trigger, Collider& other, const Collision* col) {
    static const char* names[2][3] = {{"onCollisionEnter", "onCollisionStay", "onCollisionExit"},
                                      {"onTriggerEnter", "onTriggerStay", "onTriggerExit"}};
    Engine::guarded(names[trigger ? 1 : 0][kind], b, [&] {
        if (trigger) {
            if (kind == kEnter) b.onTriggerEnter(other);
            else if (kind == kStay) b.onTriggerStay(other);
            else b.onTriggerExit(other);
        } else {
            if (kind == kEnter) b.onCollisionEnter(*col);
            else if (kind == kStay) b.onCollisionStay(*col);
            else b.onCollisionExit(*col);
        }
    });
}

Collision describe(Collider& other, Vec3 relativeVelocity, std::vector<ContactPoint> points) {
    Collision c;
    c.collider = &other;
    c.gameObject = &other.gameObject();
    c.rigidbody = other.attachedRigidbody();
    c.transform = &other.transform();
    c.relativeVelocity = relativeVelocity;
    c.contacts = std::move(points);
    return c;
}
}  // namespace

// Tells both sides that the contact is over, with zero relative velocity and no points, as there
// is no contact left to measure. alive() is asked before each call because an earlier callback may
// have destroyed the receiver.
void PhysicsWorld::Impl::sendExitNow(Collider* a, Collider* b, bool trigger) {
    std::vector<Behaviour*> rs;
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? a : b;
        Collider* other = side == 0 ? b : a;
        contactReceivers(*self, rs);
        Collision c = describe(*other, {0, 0, 0}, {});
        for (Behaviour* r : rs)
            if (r->alive()) call(*r, kExit, trigger, *other, &c);
    }
}

void PhysicsWorld::Impl::dropContactsOf(Collider& c, bool immediate) {
    uint64_t s = c.creationSerial();
    // Pairs are gathered first and sent after the loop: a callback can disable colliders, which
    // would change contacts while it is being walked.
    std::vector<std::pair<Collider*, Collider*>> ended;
    std::vector<bool> kinds;
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->first.first == s || it->first.second == s) {
            Collider* a = it->second.a.get();
            Collider* b = it->second.b.get();
            // The one going away may already read as destroyed; it is still in memory.
            if (!a && it->first.first == s) a = &c;
            if (!b && it->first.second == s) b = &c;
            if (a && b) {
                ended.push_back({a, b});
                kinds.push_back(it->second.trigger);
            }
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    for (size_t i = 0; i < ended.size(); ++i) {
        // A pending exit keeps both a Ref and the raw pointer. The raw one is for matching in
        // colliderDestroyed, and the two are compared before delivery to see whether the collider
        // still exists.
        if (immediate) sendExitNow(ended[i].first, ended[i].second, kinds[i]);
        else pendingExits.push_back({Ref<Collider>(ended[i].first), Ref<Collider>(ended[i].second), ended[i].first,
                                     ended[i].second, kinds[i]});
    }
}

void PhysicsWorld::Impl::deliverPendingExits() {
    std::vector<PendingExit> list;
    // Swapped into a local list first, so exits queued by these callbacks wait for the next
    // delivery instead of changing the list under the loop.
    list.swap(pendingExits);
    for (auto& p : list) {
        // Both still exist (a destroyed one flushed its exits when it went).
        if (p.a.get() != p.pa || p.b.get() != p.pb) continue;
        sendExitNow(p.pa, p.pb, p.trigger);
    }
}

// Builds this step's touching pairs from Bullet's manifolds, compares them with the previous set,
// stores the new set and then calls the scripts. The maps are ordered by serial, so within each
// kind of event the calls do not depend on the order of Bullet's manifolds.
void PhysicsWorld::Impl::collectContacts() {
    std::map<std::pair<uint64_t, uint64_t>, Found> found;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int pts = m->getNumContacts();
        for (int j = 0; j < pts; ++j) {
            const btManifoldPoint& cp = m->getContactPoint(j);
            // The index picks the child when the object is a body's compound; for a standalone
            // collider recOf ignores it.
            ColRec* a = recOf(m->getBody0(), cp.m_index0);
            ColRec* b = recOf(m->getBody1(), cp.m_index1);
            if (!a || !b || a == b) continue;
            bool trigger = a->trigger() || b->trigger();
            // Bullet keeps points with a small gap. At a distance of 0.005 two solid colliders
            // still touch, while a trigger needs real contact at 0 or below.
            if (cp.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
            BodyRec* ba = a->owner;
            BodyRec* bb = b->owner;
            if (ba && ba == bb) continue;  // a body's own trigger and solid parts
            // A controller and what it carries, or two things it carries.
            CharacterController* ca = a->rider ? a->rider : a->controller;
            CharacterController* cb = b->rider ? b->rider : b->controller;
            if (ca && ca == cb) continue;
            bool hasBody = ba || bb || ca || cb;
            bool dynamic = (ba && !ba->kinematic && a->child >= 0) || (bb && !bb->kinematic && b->child >= 0);
            // A trigger pair needs a body or a controller on at least one side. A solid pair needs
            // a non-kinematic body with the collider in its compound, so a crate on the floor
            // reports a collision and a kinematic platform against a controller does not.
            if (trigger ? !hasBody : !dynamic) continue;
            // Bullet may list a pair either way round. Putting the lower serial first gives it one
            // key from step to step.
            bool swap = b->serial < a->serial;
            ColRec* first = swap ? b : a;
            ColRec* second = swap ? a : b;
            auto key = std::make_pair(first->serial, second->serial);
            // Further points or manifolds of the same pair add to the first entry instead of
            // replacing it.
            auto [it, made] = found.try_emplace(key, Found{first, second, trigger, {}});
            if (!trigger) {
                // Bullet's normal points from its second object toward its first. Turning it when
                // the pair was swapped makes it point toward our first collider.
                btVector3 nrm = swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
                ContactPoint p;
                p.point = fromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
                p.normal = fromBt(nrm);
                p.separation = cp.getDistance();
                it->second.points.push_back(p);
            }
        }
    }

    struct Event {
        int kind;
        std::pair<uint64_t, uint64_t> key;
        Collider* a;
        Collider* b;
        bool trigger;
        // Points into the found map, whose entries stay in place and live until this method
        // returns. It is null for exits.
        const Found* found;
    };
    std::vector<Event> exits, enters, stays;
    // Pairs that no longer touch get an exit, but only while both colliders still exist.
    for (auto& [key, st] : contacts) {
        if (found.count(key)) continue;
        Collider* a = st.a.get();
        Collider* b = st.b.get();
        if (a && b) exits.push_back({kExit, key, a, b, st.trigger, nullptr});
    }
    std::map<std::pair<uint64_t, uint64_t>, ContactState> next;
    for (auto& [key, f] : found) {
        auto old = contacts.find(key);
        bool isNew = old == contacts.end() || old->second.trigger != f.trigger;
        // A collider switched between trigger and solid ends the old kind of contact.
        if (old != contacts.end() && old->second.trigger != f.trigger)
            exits.push_back({kExit, key, f.a->col, f.b->col, old->second.trigger, nullptr});
        (isNew ? enters : stays).push_back({isNew ? kEnter : kStay, key, f.a->col, f.b->col, f.trigger, &f});
        next[key] = ContactState{f.a->ref, f.b->ref, f.trigger};
    }
    // The new set goes in before the callbacks. If one of them disables a collider, dropContactsOf
    // removes its pairs from this set, and the check in the loop below then skips their remaining
    // enters and stays.
    contacts.swap(next);

    deliverPendingExits();
    std::vector<Behaviour*> rs;
    for (auto* list : {&exits, &enters, &stays}) {
        for (const Event& e : *list) {
            for (int side = 0; side < 2; ++side) {
                // A callback may have disabled one of the pair: it has sent its exit then.
                if (e.kind != kExit && !contacts.count(e.key)) break;
                Collider* self = side == 0 ? e.a : e.b;
                Collider* other = side == 0 ? e.b : e.a;
                if (!self->alive() || !other->alive()) break;
                contactReceivers(*self, rs);
                if (rs.empty()) continue;
                Collision c;
                if (!e.trigger) {
                    std::vector<ContactPoint> pts;
                    if (e.found) {
                        // Copied, because the second side needs the normals turned round: each
                        // collider sees them pointing toward itself.
                        pts = e.found->points;
                        if (side == 1)
                            for (auto& p : pts) p.normal = -p.normal;
                    }
                    ColRec* sr = Access::rec(*self);
                    ColRec* orr = Access::rec(*other);
                    // The other side's velocity as seen from this one: with self at 3 and the
                    // other at -1 along x the result is -4. Each side therefore gets the opposite
                    // sign.
                    Vec3 rel = (orr ? velocityOf(*orr) : Vec3(0)) - (sr ? velocityOf(*sr) : Vec3(0));
                    c = describe(*other, rel, std::move(pts));
                }
                for (Behaviour* r : rs)
                    if (r->alive() && other->alive()) call(*r, e.kind, e.trigger, *other, &c);
            }
        }
    }
}

// ---- queries --------------------------------------------------------------------------

namespace {
// Decides which colliders a query may report, by trigger setting and layer.
struct QueryFilter {
    const PhysicsWorld::Impl* impl;
    int layerMask;
    bool hitTriggers;
    bool accepts(const ColRec* r) const {
        if (!r) return false;
        if (!hitTriggers && r->trigger()) return false;
        int layer = r->col->gameObject().layer();
        // Layers outside 0 to 31 have no bit in the mask, and shifting by such a number is
        // undefined. A mask of 5 accepts layers 0 and 2.
        if (layer < 0 || layer > 31) return false;
        return (layerMask & (1 << layer)) != 0;
    }
};

// Takes hits from Bullet's ray test of one object, on behalf of RayQuery. hits ends with the
// nearest one, or with each reported one when all is set.
struct RayCollector : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& impl;
    QueryFilter filter;
    btVector3 from, to;
    bool all;
    struct Hit {
        ColRec* rec;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    RayCollector(const PhysicsWorld::Impl& i, QueryFilter f, btVector3 a, btVector3 b, bool every)
        : impl(i), filter(f), from(a), to(b), all(every) {
        m_collisionFilterGroup = group::Query;
        m_collisionFilterMask = group::All;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = -1;
        // For a compound Bullet passes the child's number in m_triangleIndex; recOf turns it into
        // the collider.
        if (r.m_collisionObject->getUserIndex() == kUserBody && r.m_localShapeInfo)
            child = r.m_localShapeInfo->m_triangleIndex;
        ColRec* rec = impl.recOf(r.m_collisionObject, child);
        // The returned fraction tells Bullet how far along the ray to keep looking. Returning the
        // old limit lets the ray pass through a rejected collider to what lies behind it.
        if (!filter.accepts(rec)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!all) {
            if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            hits.clear();
            m_closestHitFraction = r.m_hitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        hits.push_back({rec, static_cast<float>(r.m_hitFraction), n});
        // In all mode the limit stays as it was, so hits further along are reported too; otherwise
        // the ray is cut off at this hit.
        return all ? m_closestHitFraction : r.m_hitFraction;
    }
};

// Expects dir at unit length, as rayInput leaves it, since the point is origin plus dir times
// distance. A zero normal is replaced by straight up.
RaycastHit toHit(const ColRec& r, Vec3 origin, Vec3 dir, float distance, const btVector3& normal) {
    RaycastHit h;
    h.collider = r.col;
    h.gameObject = &r.col->gameObject();
    h.rigidbody = r.owner ? r.owner->rb : nullptr;
    h.transform = &r.col->transform();
    h.distance = distance;
    h.point = origin + dir * distance;
    btVector3 n = normal.length2() > 0 ? normal.normalized() : btVector3(0, 1, 0);
    h.normal = fromBt(n);
    return h;
}

// Checks and normalizes the ray in place, so distances count in world units whatever the
// direction's length: (0, 0, 4) becomes (0, 0, 1). An infinite range is cut to 5000.
bool rayInput(Vec3& origin, Vec3& dir, float& maxDistance) {
    float len = glm::length(dir);
    // Written as a negated comparison so that NaN fails as well. An infinite or NaN component
    // makes the sum non-finite, so one test covers the whole origin.
    if (!(len > 1e-12f) || !std::isfinite(len) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    dir /= len;
    if (!(maxDistance > 0)) return false;
    if (!std::isfinite(maxDistance) || maxDistance > kLongestRay) maxDistance = kLongestRay;
    return true;
}
}  // namespace

namespace {
// Rays against the simple shapes are solved exactly here; Bullet's general convex
// cast (an iterative search) is kept for meshes, hulls and bodies' compounds. This
// is most of the time of a tap or a line-of-sight test.
// Returns the entry distance along a unit direction (from outside only), or < 0.
float raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float maxT) {
    Vec3 m = o - c;
    // The hit solves t * t + 2 * b * t + cc = 0. From (0, 0, -5) along z toward a unit sphere at
    // the origin, b is -5, cc is 24 and disc is 1, so the nearer root is 5 - 1 = 4.
    float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
    if (cc <= 0) return -1;  // starts inside: rays leave shapes without hitting them
    float disc = b * b - cc;
    if (disc < 0) return -1;
    float t = -b - std::sqrt(disc);
    return t >= 0 && t <= maxT ? t : -1;
}

// Cuts the ray against the three pairs of faces and keeps the latest entry and the earliest exit.
// With half 1, a ray from x = -5 along x enters at 4 and leaves at 6, giving axis 0 and sign -1.
// The outputs mean something only when the result is not negative.
float rayBox(Vec3 o, Vec3 d, Vec3 half, float maxT, int& axis, float& sign) {
    float tmin = 0, tmax = maxT;
    axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces cannot cross them: it misses if it starts outside the
        // slab, and otherwise this axis sets no limit. This also avoids dividing by zero.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return -1;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-half[i] - o[i]) * inv, t2 = (half[i] - o[i]) * inv;
        float s = -1;
        // Travelling in the negative direction the ray meets the positive face first, so the order
        // and the sign of the normal are turned round.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // Only an entry beyond 0 sets the axis. A ray starting inside the box, or exactly on the
        // face it would enter by, finds no entry face and reports no hit.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    return axis < 0 ? -1 : tmin;  // no entry face: the ray starts inside
}

// A capsule along local y (half the segment between the cap centres, radius).
float rayCapsule(Vec3 o, Vec3 d, float halfSeg, float r, float maxT, Vec3& normal) {
    float best = -1;
    // The side: a cylinder about y.
    float a = d.x * d.x + d.z * d.z;
    if (a > 1e-12f) {
        // The same quadratic as for a sphere, in x and z only; c is positive when the ray starts
        // outside the endless cylinder.
        float b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - r * r;
        float disc = b * b - a * c;
        if (disc >= 0 && c > 0) {
            float t = (-b - std::sqrt(disc)) / a;
            float y = o.y + d.y * t;
            // The side exists only between the cap centres; beyond them the caps below decide.
            if (t >= 0 && t <= maxT && std::abs(y) <= halfSeg) {
                best = t;
                normal = glm::normalize(Vec3(o.x + d.x * t, 0, o.z + d.z * t));
            }
        }
    }
    // With halfSeg 0 both rounds test the same sphere, and neither the upper nor the lower half
    // test can apply, so the hit is accepted as it is.
    for (float cap : {halfSeg, -halfSeg}) {
        Vec3 c{0, cap, 0};
        float t = raySphere(o, d, c, r, maxT);
        if (t >= 0 && (best < 0 || t < best)) {
            Vec3 p = o + d * t;
            // Only the outer half of each cap's sphere is surface.
            if ((cap > 0 && p.y >= cap - 1e-6f) || (cap < 0 && p.y <= cap + 1e-6f) || halfSeg == 0) {
                best = t;
                normal = (p - c) / r;
            }
        }
    }
    // Inside the capsule: no hit.
    Vec3 q{0, std::clamp(o.y, -halfSeg, halfSeg), 0};
    // q is the point on the middle segment nearest to the start. A start within r of it lies
    // inside and gives no hit, as with the sphere and the box.
    if (glm::dot(o - q, o - q) <= r * r) return -1;
    return best;
}

// Gets the objects whose boxes the ray crosses from the broadphase. Boxes, spheres, capsules and
// controllers are solved here in world distances; the rest go to Bullet through general, which
// works in fractions of the length. Without all, best shrinks with each nearer hit and limits the
// tests that follow.
struct RayQuery : btBroadphaseRayCallback {
    const PhysicsWorld::Impl& impl;
    QueryFilter filter;
    Vec3 origin, dir;
    float length;
    bool all;
    btTransform fromT, toT;
    RayCollector general;  // for shapes solved by Bullet
    struct Hit {
        ColRec* rec;
        float distance;
        Vec3 normal;
    };
    std::vector<Hit> hits;
    float best;

    RayQuery(const PhysicsWorld::Impl& i, QueryFilter f, Vec3 o, Vec3 d, float len, bool every)
        : impl(i), filter(f), origin(o), dir(d), length(len), all(every),
          general(i, f, toBt(o), toBt(o + d * len), every), best(len) {
        btVector3 rd = toBt(d * len);
        // The tree walk needs these fields filled in by hand. The direction spans the whole ray,
        // so its parameter runs from 0 to 1, and a zero component gets a huge inverse instead of a
        // division by zero.
        m_rayDirectionInverse = btVector3(rd.x() == 0 ? BT_LARGE_FLOAT : 1 / rd.x(), rd.y() == 0 ? BT_LARGE_FLOAT : 1 / rd.y(),
                                          rd.z() == 0 ? BT_LARGE_FLOAT : 1 / rd.z());
        m_signs[0] = m_rayDirectionInverse.x() < 0;
        m_signs[1] = m_rayDirectionInverse.y() < 0;
        m_signs[2] = m_rayDirectionInverse.z() < 0;
        m_lambda_max = 1;
        fromT.setIdentity();
        fromT.setOrigin(toBt(o));
        toT.setIdentity();
        toT.setOrigin(toBt(o + d * len));
    }

    // In nearest mode hits holds at most one entry, and a hit at an equal distance replaces the
    // earlier one.
    void record(ColRec* r, float t, Vec3 n) {
        if (!all) {
            if (t > best) return;
            hits.clear();
            best = t;
        }
        hits.push_back({r, t, n});
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!(proxy->m_collisionFilterMask & group::Query)) return true;
        // Bodies' compounds carry the other tag, so r stays null for them and they take the
        // general path, as meshes do.
        ColRec* r = obj->getUserIndex() == kUserCollider ? static_cast<ColRec*>(obj->getUserPointer()) : nullptr;
        if (r && r->key.kind >= 0 && r->key.kind <= 3) {
            if (!filter.accepts(r)) return true;
            const btTransform& x = obj->getWorldTransform();
            Vec3 c = fromBt(x.getOrigin());
            float maxT = all ? length : best;
            if (r->key.kind == 1) {
                // The solver reads sizes from the key, not from Bullet's shape, so it has to
                // repeat buildShape's lower limits; otherwise rays and contacts would disagree
                // about tiny colliders.
                float t = raySphere(origin, dir, c, std::max(r->key.v[3], 1e-3f), maxT);
                if (t >= 0) record(r, t, glm::normalize(origin + dir * t - c));
                return true;
            }
            Quat q = fromBt(x.getRotation());
            Quat inv = glm::inverse(q);
            // The object's origin is already the shape's centre, so no offset is needed. Turning
            // the ray into the shape's axes keeps its length, so the distance found here holds in
            // the world.
            Vec3 lo = inv * (origin - c), ld = inv * dir;
            if (r->key.kind == 0) {
                Vec3 half = glm::max(Vec3(r->key.v[3], r->key.v[4], r->key.v[5]) * 0.5f, Vec3(1e-3f));
                int axis = -1;
                float sign = -1;
                float t = rayBox(lo, ld, half, maxT, axis, sign);
                if (t >= 0) {
                    Vec3 n(0);
                    n[axis] = sign;
                    record(r, t, q * n);
                }
                return true;
            }
            float radius = std::max(r->key.v[3], 1e-3f);
            // Half of what buildShape gives Bullet: height 2 and radius 0.5 leave a segment of 1,
            // so halfSeg is 0.5.
            float halfSeg = std::max(0.0f, r->key.v[4] - 2 * radius) * 0.5f;
            int d = r->key.kind == 3 ? 1 : static_cast<int>(r->key.v[5]);
            // Turn the capsule's long axis onto y.
            if (d == 0) {
                // Swapping two axes mirrors the space, which a capsule does not notice, so
                // distances stay right. The same swap brings the normal back below.
                lo = Vec3(lo.y, lo.x, lo.z);
                ld = Vec3(ld.y, ld.x, ld.z);
            } else if (d == 2) {
                lo = Vec3(lo.x, lo.z, lo.y);
                ld = Vec3(ld.x, ld.z, ld.y);
            }
            Vec3 n(0.0f);
            float t = rayCapsule(lo, ld, halfSeg, radius, maxT, n);
            if (t >= 0) {
                if (d == 0) n = Vec3(n.y, n.x, n.z);
                else if (d == 2) n = Vec3(n.x, n.z, n.y);
                record(r, t, q * n);
            }
            return true;
        }
        // Meshes, hulls and compounds: Bullet's own ray test.
        general.hits.clear();
        // The current limit as a fraction of the ray: a best of 20 on a length of 100 gives 0.2,
        // so Bullet skips anything further away.
        general.m_closestHitFraction = all ? 1.0f : best / length;
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(obj), obj->getCollisionShape(),
                                        obj->getWorldTransform(), general);
        for (auto& h : general.hits) {
            btVector3 n = h.normal.length2() > 0 ? h.normal.normalized() : btVector3(0, 1, 0);
            record(h.rec, h.fraction * length, fromBt(n));
        }
        return true;
    }
};
}  // namespace

// Finds the nearest accepted collider. The direction need not be normalized, a start inside a box,
// sphere or capsule does not hit that shape, and hit is left untouched when the result is false.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    if (!rayInput(origin, direction, maxDistance)) return false;
    impl_->ensureSynced();
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                      : triggers == QueryTriggerInteraction::Collide;
    RayQuery q(*impl_, {impl_.get(), layerMask, hitTriggers}, origin, direction, maxDistance, false);
    // The end points have to be the ones q was built with, because its inverse direction and
    // length describe the same ray.
    impl_->broadphase.rayTest(toBt(origin), toBt(origin + direction * maxDistance), q);
    if (q.hits.empty()) return false;
    auto& h = q.hits.front();
    hit = toHit(*h.rec, origin, direction, h.distance, toBt(h.normal));
    return true;
}

// Returns the accepted colliders along the ray, nearest first; bad input gives an empty list.
std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    if (!rayInput(origin, direction, maxDistance)) return out;
    impl_->ensureSynced();
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                      : triggers == QueryTriggerInteraction::Collide;
    RayQuery q(*impl_, {impl_.get(), layerMask, hitTriggers}, origin, direction, maxDistance, true);
    impl_->broadphase.rayTest(toBt(origin), toBt(origin + direction * maxDistance), q);
    // One hit per collider (a mesh reports each triangle crossed): the nearest.
    std::stable_sort(q.hits.begin(), q.hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    std::vector<const ColRec*> seen;
    for (auto& h : q.hits) {
        // The hits are sorted by now, so the first one met for a collider is its nearest.
        if (std::find(seen.begin(), seen.end(), h.rec) != seen.end()) continue;
        seen.push_back(h.rec);
        out.push_back(toHit(*h.rec, origin, direction, h.distance, toBt(h.normal)));
    }
    return out;
}

namespace {
// Gathers the colliders a probe object touches, each once, although a mesh or a compound may
// report many points.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& impl;
    QueryFilter filter;
    const btCollisionObject* self;
    std::vector<ColRec*> found;
    OverlapCollector(const PhysicsWorld::Impl& i, QueryFilter f, const btCollisionObject* s) : impl(i), filter(f), self(s) {
        m_collisionFilterGroup = group::Query;
        m_collisionFilterMask = group::All;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap: Bullet also reports points that are merely close.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the probe as either of the two objects, so the other one and its
        // child index are picked by comparing with self.
        bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = firstIsSelf ? index1 : index0;
        ColRec* r = impl.recOf(other, index);
        if (filter.accepts(r) && std::find(found.begin(), found.end(), r) == found.end()) found.push_back(r);
        return 0;
    }
};
}  // namespace

// Lists the colliders that touch or overlap the sphere. A negative or NaN radius gives an empty
// list, while 0 is allowed and works almost like a point test.
std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z)) return out;
    impl_->ensureSynced();
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                      : triggers == QueryTriggerInteraction::Collide;
    btSphereShape shape(std::max(radius, 1e-4f));
    // The probe lives on the stack and is not added to the world; contactTest only compares it
    // with what is there.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb(*impl_, {impl_.get(), layerMask, hitTriggers}, &probe);
    impl_->dynamics.contactTest(&probe, cb);
    // Sorting by serial gives creation order, so results do not depend on how the broadphase
    // happens to walk its objects.
    std::sort(cb.found.begin(), cb.found.end(), [](const ColRec* a, const ColRec* b) { return a->serial < b->serial; });
    for (ColRec* r : cb.found) out.push_back(r->col);
    return out;
}

}  // namespace bb
