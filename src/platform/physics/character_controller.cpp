// The controller's move: three capsule sweeps (up by the step offset, along the
// ground sliding on walls, down to the ground), as character controllers do.
#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/physics/physics_internal.h"

namespace bb {

namespace {
constexpr float kSkin = 0.01f;         // kept between the capsule and what it touches
constexpr float kGroundProbe = 0.02f;  // looked below the move for ground, not moved
constexpr int kSlideIterations = 4;

struct SweepHit {
    bool hit = false;
    float distance = 0;  // along the sweep to the touch
    Vec3 normal{0, 1, 0};
    Vec3 point{0, 0, 0};
    ColRec* rec = nullptr;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    btVector3 dir;
    int hitChild = -1;  // the part of a body's compound that was hit
    SweepCallback(const btCollisionObject* s, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), dir((to - from).normalized()) {
        m_collisionFilterGroup = group::Query;
        m_collisionFilterMask = group::Static | group::Kinematic | group::Dynamic;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the move leaves (or grazes) do not stop it: starting in touch is fine.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction <= m_closestHitFraction)
            hitChild = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

int PhysicsWorld::moveController(CharacterController& cc, Vec3 motion) {
    Impl& w = *impl_;
    w.ensureSynced();
    auto* rec = static_cast<ColRec*>(cc.proxy_);
    Transform& t = cc.transform();
    if (!rec || !rec->object || !rec->shape) {
        t.setPosition(t.position() + motion);
        cc.flags_ = CollisionFlags::None;
        return cc.flags_;
    }
    auto* shape = static_cast<btConvexShape*>(rec->shape.get());
    btCollisionObject* self = rec->object.get();
    Quat rot = t.rotation();
    Vec3 offset = rot * rec->centerOffset;
    const Vec3 start = t.position() + offset;
    if (!std::isfinite(start.x + start.y + start.z)) return cc.flags_;  // a broken transform stays put
    Vec3 pos = start;
    const float cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const bool wasGrounded = cc.isGrounded();
    int flags = CollisionFlags::None;

    struct Touch {
        Ref<Collider> collider;
        Vec3 point, normal, dir;
        float length;
    };
    std::vector<Touch> touches;

    auto sweep = [&](Vec3 from, Vec3 delta) {
        SweepHit h;
        float len = glm::length(delta);
        if (len < 1e-7f) return h;
        btVector3 a = toBt(from), b = toBt(from + delta);
        SweepCallback cb(self, a, b);
        btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
        w.dynamics.convexSweepTest(shape, ta, tb, cb, 0);
        if (!cb.hasHit()) return h;
        h.hit = true;
        h.distance = cb.m_closestHitFraction * len;
        h.normal = glm::normalize(fromBt(cb.m_hitNormalWorld));
        h.point = fromBt(cb.m_hitPointWorld);
        h.rec = w.recOf(cb.m_hitCollisionObject, cb.hitChild);
        return h;
    };
    auto touched = [&](const SweepHit& h, Vec3 delta) {
        if (!h.rec) return;
        float len = glm::length(delta);
        touches.push_back({h.rec->ref, h.point, h.normal, len > 0 ? delta / len : Vec3(0), len});
    };

    // A capsule meeting the edge of a step touches it with a tilted normal: what counts
    // is the surface just beside the touch, on either side of the edge.
    auto onWalkableEdge = [&](const SweepHit& h) {
        Vec3 toAxis{pos.x - h.point.x, 0, pos.z - h.point.z};
        float l = glm::length(toAxis);
        if (l < 1e-6f) return false;
        // Only a step the controller may climb: no higher than stepOffset over its feet.
        float feet = start.y - rec->key.v[4] * 0.5f;
        if (h.point.y > feet + std::max(0.0f, cc.stepOffset) + kSkin) return false;
        for (float side : {0.02f, -0.02f}) {
            Vec3 probe = h.point + toAxis / l * side + Vec3(0, 0.05f, 0);
            btVector3 a = toBt(probe), b = toBt(probe - Vec3(0, 0.1f, 0));
            btCollisionWorld::ClosestRayResultCallback ray(a, b);
            ray.m_collisionFilterGroup = group::Query;
            ray.m_collisionFilterMask = group::Static | group::Kinematic | group::Dynamic;
            w.dynamics.rayTest(a, b, ray);
            if (!ray.hasHit() || ray.m_collisionObject == self) continue;
            if (ray.m_collisionObject->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) continue;
            if (ray.m_hitNormalWorld.normalized().y() >= cosSlope) return true;
        }
        return false;
    };

    Vec3 horizontal{motion.x, 0, motion.z};
    bool moving = glm::length(horizontal) > 1e-6f;
    float stepUp = (moving && wasGrounded) ? std::max(0.0f, cc.stepOffset) : 0.0f;
    float up = std::max(motion.y, 0.0f) + stepUp;

    // 1. Up: the rise of the move plus the step offset, stopped by a ceiling.
    float rose = 0;
    if (up > 0) {
        SweepHit h = sweep(pos, Vec3(0, up, 0));
        rose = h.hit ? std::max(0.0f, h.distance - kSkin) : up;
        if (h.hit) {
            touched(h, Vec3(0, up, 0));
            if (rose < std::max(motion.y, 0.0f)) flags |= CollisionFlags::Above;
        }
        pos.y += rose;
    }

    // 2. Along: slide on what is in the way; walls too steep to walk stay walls.
    Vec3 delta = horizontal;
    for (int i = 0; i < kSlideIterations && glm::length(delta) > 1e-6f; ++i) {
        SweepHit h = sweep(pos, delta);
        float len = glm::length(delta);
        if (!h.hit) {
            pos += delta;
            break;
        }
        float go = std::max(0.0f, h.distance - kSkin);
        pos += delta / len * go;
        touched(h, delta);
        Vec3 rest = delta * (1 - go / len);
        Vec3 n = h.normal;
        if (n.y >= cosSlope) {
            // A walkable ramp: follow it.
        } else {
            flags |= n.y < -0.1f ? CollisionFlags::Above : CollisionFlags::Sides;
            n.y = 0;
            float nl = glm::length(n);
            if (nl < 1e-6f) break;
            n /= nl;
        }
        delta = rest - n * glm::dot(rest, n);
    }

    // 3. Down: the fall of the move plus the step taken up, landing on walkable ground;
    //    on ground too steep the controller slides down it.
    if (motion.y <= 0) {
        float down = rose - std::max(motion.y, 0.0f) + std::max(-motion.y, 0.0f);
        Vec3 d{0, -down, 0};
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = glm::length(d);
            Vec3 dir = len > 1e-7f ? d / len : Vec3(0, -1, 0);
            SweepHit h = sweep(pos, dir * (len + kGroundProbe));
            if (!h.hit) {
                pos += d;
                break;
            }
            float go = std::min(std::max(0.0f, h.distance - kSkin), len);
            pos += dir * go;
            touched(h, d);
            if (h.normal.y >= cosSlope || onWalkableEdge(h)) {
                flags |= CollisionFlags::Below;
                break;
            }
            flags |= CollisionFlags::Sides;
            Vec3 rest = d - dir * go;
            d = rest - h.normal * glm::dot(rest, h.normal);
            if (glm::length(d) < 1e-6f) break;
        }
    } else if (rose > 0 && stepUp > 0) {
        // Rising with a step offset taken: give the offset back.
        SweepHit h = sweep(pos, Vec3(0, -stepUp, 0));
        pos.y -= h.hit ? std::max(0.0f, h.distance - kSkin) : stepUp;
    }

    t.setPosition(pos - offset);
    self->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
    rec->syncedPos = t.position();
    rec->syncedRot = t.rotation();
    w.dynamics.updateSingleAabb(self);
    float dt = w.engine ? w.engine->time().deltaTime() : 0;
    cc.velocity_ = dt > 0 ? (pos - start) / dt : Vec3(0);
    cc.flags_ = flags;

    // Tell the controller's behaviours what it touched, once per collider.
    if (!touches.empty()) {
        std::vector<Behaviour*> rs = cc.gameObject().getComponents<Behaviour>();
        std::vector<const Collider*> seen;
        for (auto& tc : touches) {
            if (std::find(seen.begin(), seen.end(), tc.collider.get()) != seen.end()) continue;
            seen.push_back(tc.collider.get());
            for (Behaviour* b : rs) {
                Collider* c = tc.collider.get();
                if (!c || !b->alive() || !cc.alive()) break;
                ControllerColliderHit hit;
                hit.controller = &cc;
                hit.collider = c;
                hit.gameObject = &c->gameObject();
                hit.rigidbody = c->attachedRigidbody();
                hit.transform = &c->transform();
                hit.point = tc.point;
                hit.normal = tc.normal;
                hit.moveDirection = tc.dir;
                hit.moveLength = tc.length;
                Engine::guarded("onControllerColliderHit", *b, [&] { b->onControllerColliderHit(hit); });
            }
        }
    }
    return flags;
}

}  // namespace bb
