// The 2D world (Box2D): bodies and circle colliders in the x-y plane.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

namespace bb {

namespace {
// Radians from -pi to pi: a quarter turn about z takes the right axis to (0, 1, 0) and gives
// 1.5708. Box2D's own angle can grow past pi, so the two may differ by whole turns.
float yawOf(const Transform& t) {
    // Turn about z, from the object's right axis in the x-y plane.
    Vec3 r = t.rotation() * Vec3(1, 0, 0);
    return std::atan2(r.y, r.x);
}
Quat rotationAboutZ(float radians) { return glm::angleAxis(radians, Vec3(0, 0, 1)); }
b2BodyType typeOf(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}
// Finds the nearest body that has a record, from the collider's object upward. A disabled
// Rigidbody2D has none and is passed over, so a collider below it joins a body further up, or
// becomes static scenery if there is none.
Body2DRec* bodyOf(const Collider2D& c) {
    for (const GameObject* g = &c.gameObject(); g; g = g->parent())
        for (Rigidbody2D* rb : g->getComponents<Rigidbody2D>())
            if (Body2DRec* b = Access::rec(*rb)) return b;
    return nullptr;
}
}  // namespace

// ---- components -------------------------------------------------------------------------

Vec2 Rigidbody2D::velocity() const {
    // While a Box2D body exists its value counts; velocity_ is what is kept for when there is
    // none.
    if (auto* b = static_cast<Body2DRec*>(proxy_); b && b->body) return {b->body->GetLinearVelocity().x, b->body->GetLinearVelocity().y};
    return velocity_;
}
void Rigidbody2D::setVelocity(Vec2 v) {
    if (!std::isfinite(v.x + v.y)) return;
    velocity_ = v;
    if (auto* b = static_cast<Body2DRec*>(proxy_); b && b->body) b->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}
float Rigidbody2D::angularVelocity() const {
    if (auto* b = static_cast<Body2DRec*>(proxy_); b && b->body) return b->body->GetAngularVelocity() * kRad2Deg;
    return angularVelocity_;
}
void Rigidbody2D::setAngularVelocity(float d) {
    if (!std::isfinite(d)) return;
    angularVelocity_ = d;
    if (auto* b = static_cast<Body2DRec*>(proxy_); b && b->body) b->body->SetAngularVelocity(d * kDeg2Rad);
}
Vec2 Rigidbody2D::position() const {
    if (auto* b = static_cast<Body2DRec*>(proxy_); b && b->body) return {b->body->GetPosition().x, b->body->GetPosition().y};
    return Vec2(transform().position());
}
void Rigidbody2D::movePosition(Vec2 p) {
    if (!std::isfinite(p.x + p.y)) return;
    Vec3 cur = transform().position();
    transform().setPosition(Vec3(p, cur.z));
    if (auto* b = static_cast<Body2DRec*>(proxy_); b && b->body) {
        b->body->SetTransform(b2Vec2(p.x, p.y), b->body->GetAngle());
        b->body->SetAwake(true);
        // Noted as already written, so the next sync2D() does not take this for a move made by a
        // script.
        b->writtenPos = p;
    }
}
void Rigidbody2D::addForce(Vec2 f) {
    if (!std::isfinite(f.x + f.y)) return;
    // Without a body the force is dropped, not saved for later.
    if (auto* b = static_cast<Body2DRec*>(proxy_); b && b->body) b->body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

// ---- world --------------------------------------------------------------------------------

void PhysicsWorld::body2DEnabled(Rigidbody2D& rb) {
    if (rb.proxy_) return;
    Impl& w = *impl_;
    auto rec = std::make_unique<Body2DRec>();
    rec->rb = &rb;
    rec->ref = Ref<Rigidbody2D>(&rb);
    rec->serial = rb.creationSerial();
    b2BodyDef def;
    def.type = typeOf(rb.bodyType);
    Vec3 p = rb.transform().position();
    // A non-finite position must not enter Box2D, so the body starts at the origin instead.
    if (!std::isfinite(p.x + p.y)) p = Vec3(0);
    def.position.Set(p.x, p.y);
    def.angle = finiteOr(yawOf(rb.transform()), 0);
    def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
    def.angularVelocity = rb.angularVelocity_ * kDeg2Rad;
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    def.linearDamping = std::max(0.0f, rb.drag);
    def.angularDamping = std::max(0.0f, rb.angularDrag);
    rec->body = w.world2d.CreateBody(&def);
    rec->writtenPos = Vec2(p);
    rec->writtenAngle = def.angle;
    rec->written = true;
    rb.proxy_ = rec.get();
    w.body2dOrder.push_back(rec.get());
    // Colliders below it now move with it.
    std::vector<Collider2D*> below;
    // Colliders enabled earlier may have fixtures on a static body of their own or on a body
    // further up. Dropping those and marking the records dirty makes the next sync2D() rebuild
    // them, when bodyOf() can find this body.
    rb.gameObject().getComponentsInChildren<Collider2D>(below);
    for (Collider2D* c : below)
        if (c->proxy_) {
            w.destroyFixture(*static_cast<Col2DRec*>(c->proxy_));
            static_cast<Col2DRec*>(c->proxy_)->dirty = true;
        }
    // The map owns the record. Moving the pointer does not move the record, so proxy_ and
    // body2dOrder stay valid.
    w.bodies2d[&rb] = std::move(rec);
}

void PhysicsWorld::body2DDisabled(Rigidbody2D& rb) {
    Impl& w = *impl_;
    auto it = w.bodies2d.find(&rb);
    if (it == w.bodies2d.end()) return;
    Body2DRec* b = it->second.get();
    // Read out while the Box2D body still exists, so a later enable goes on with the same speeds.
    rb.velocity_ = rb.velocity();
    rb.angularVelocity_ = rb.angularVelocity();
    // DestroyBody() frees the fixtures too, so the records must not keep pointers to them.
    // destroyFixture() would not do here, as it erases from the list this loop walks.
    for (Col2DRec* c : b->colliders) {
        c->fixture = nullptr;  // go with the body
        c->owner = nullptr;
        c->dirty = true;
    }
    w.world2d.DestroyBody(b->body);
    for (auto*& p : w.body2dOrder)
        if (p == b) p = nullptr;
    rb.proxy_ = nullptr;
    w.bodies2d.erase(it);
}

// Only makes the record. It starts dirty, so the next sync2D() looks up the owner and builds the
// fixture.
void PhysicsWorld::collider2DEnabled(Collider2D& c) {
    if (c.proxy_) return;
    auto rec = std::make_unique<Col2DRec>();
    rec->col = &c;
    rec->ref = Ref<Collider2D>(&c);
    rec->serial = c.creationSerial();
    c.proxy_ = rec.get();
    impl_->collider2dOrder.push_back(rec.get());
    impl_->colliders2d[&c] = std::move(rec);
}

void PhysicsWorld::collider2DDisabled(Collider2D& c) {
    Impl& w = *impl_;
    auto it = w.colliders2d.find(&c);
    if (it == w.colliders2d.end()) return;
    Col2DRec* r = it->second.get();
    // Must come before the record is freed, since it takes the record out of its owner's list.
    w.destroyFixture(*r);
    for (auto*& p : w.collider2dOrder)
        if (p == r) p = nullptr;
    c.proxy_ = nullptr;
    w.colliders2d.erase(it);
}

void PhysicsWorld::body2DChanged(Rigidbody2D& rb) {
    auto* b = static_cast<Body2DRec*>(rb.proxy_);
    if (!b || !b->body) return;
    b->body->SetGravityScale(rb.gravityScale);
    b->body->SetFixedRotation(rb.freezeRotation);
    b->body->SetLinearDamping(std::max(0.0f, rb.drag));
    b->body->SetAngularDamping(std::max(0.0f, rb.angularDrag));
    b2BodyType t = typeOf(rb.bodyType);
    // SetType() makes Box2D work out the mass afresh from the fixtures, so rb.mass has to be
    // applied again at the next sync2D().
    if (b->body->GetType() != t) {
        b->body->SetType(t);
        b->massDirty = true;
    }
    b->body->SetAwake(true);
}

void PhysicsWorld::collider2DChanged(Collider2D& c) {
    auto* r = static_cast<Col2DRec*>(c.proxy_);
    if (!r || !r->fixture) return;
    const PhysicsMaterial2D* m = c.sharedMaterial();
    PhysicsMaterial2D def;
    r->fixture->SetFriction(std::max(0.0f, (m ? m : &def)->friction));
    r->fixture->SetRestitution(std::clamp((m ? m : &def)->bounciness, 0.0f, 1.0f));
    // Touching contacts mixed the old values when they began.
    for (b2ContactEdge* e = r->fixture->GetBody()->GetContactList(); e; e = e->next) {
        // The list covers the whole body, so contacts of its other colliders are mixed again as
        // well.
        e->contact->ResetFriction();
        e->contact->ResetRestitution();
    }
}

bool PhysicsWorld::overlapPoint2D(const Collider2D& c, Vec2 p) { return c.overlapPoint(p); }

Collider2D* PhysicsWorld::overlapPoint2D(Vec2 p) {
    Impl& w = *impl_;
    // Searches backwards, so where colliders overlap the one enabled last wins. The test uses
    // transforms, not fixtures, so it also holds for objects moved since the last sync.
    for (auto it = w.collider2dOrder.rbegin(); it != w.collider2dOrder.rend(); ++it)
        if (*it && (*it)->col->overlapPoint(p)) return (*it)->col;
    return nullptr;
}

// Undoes what rebuild2DCollider() made in either form: a fixture on an owner, or one on a static
// body of its own. Each part is tested first, so a record with nothing built can be passed in. The
// record ends up dirty.
void PhysicsWorld::Impl::destroyFixture(Col2DRec& r) {
    if (r.fixture) {
        b2Body* body = r.fixture->GetBody();
        body->DestroyFixture(r.fixture);
        r.fixture = nullptr;
    }
    if (r.owner) {
        auto& v = r.owner->colliders;
        v.erase(std::remove(v.begin(), v.end(), &r), v.end());
        r.owner->massDirty = true;
        r.owner = nullptr;
    }
    if (r.ownBody) {
        world2d.DestroyBody(r.ownBody);
        r.ownBody = nullptr;
    }
    r.dirty = true;
}

void PhysicsWorld::Impl::rebuild2DCollider(Col2DRec& r) {
    destroyFixture(r);
    // Cleared after destroyFixture(), which sets it. A collider that is no circle then stays
    // without a fixture and is not tried again until something marks it dirty.
    r.dirty = false;
    auto* circle = dynamic_cast<CircleCollider2D*>(r.col);
    if (!circle) return;
    Transform& t = r.col->transform();
    Vec3 s = glm::abs(t.lossyScale());
    float radius = circle->radius * std::max(s.x, s.y);
    // Keeps the radius at 0.001 or more, for example under a scale of zero, and uses 0.5 for a
    // non-finite one.
    radius = std::isfinite(radius) ? std::max(radius, 1e-3f) : 0.5f;
    Body2DRec* owner = bodyOf(*r.col);
    b2Body* body;
    b2Vec2 centre;
    if (owner) {
        body = owner->body;
        // Box2D's body frame is unscaled: the centre relative to the body, turned back.
        Vec3 world = t.transformPoint(Vec3(r.col->offset, 0));
        Transform& bt = owner->rb->transform();
        Vec2 rel = Vec2(world - bt.position());
        // For a body at (1, 0) with a quarter turn and a world centre of (1, 2), rel is (0, 2) and
        // a is -1.5708, which gives the centre (2, 0) in the body's frame.
        float a = -yawOf(bt);
        centre.Set(rel.x * std::cos(a) - rel.y * std::sin(a), rel.x * std::sin(a) + rel.y * std::cos(a));
        owner->colliders.push_back(&r);
        owner->massDirty = true;
        r.owner = owner;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vec3 p = t.position();
        if (!std::isfinite(p.x + p.y)) p = Vec3(0);
        def.position.Set(p.x, p.y);
        def.angle = finiteOr(yawOf(t), 0);
        r.ownBody = world2d.CreateBody(&def);
        body = r.ownBody;
        // The static body has the collider's own angle, so the offset is not turned here, only
        // scaled.
        centre.Set(r.col->offset.x * s.x, r.col->offset.y * s.y);
    }
    b2CircleShape shape;
    shape.m_radius = radius;
    shape.m_p = centre;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.isSensor = r.col->isTrigger;
    const PhysicsMaterial2D* m = r.col->sharedMaterial();
    PhysicsMaterial2D def;
    fd.friction = std::max(0.0f, (m ? m : &def)->friction);
    fd.restitution = std::clamp((m ? m : &def)->bounciness, 0.0f, 1.0f);
    r.fixture = body->CreateFixture(&fd);
    // Holds the radius before clamping, because sync2D() compares it with the same unclamped
    // product. Storing the clamped 0.001 for a radius of 0.0005 would force a rebuild at each
    // sync.
    r.builtRadius = circle->radius * std::max(s.x, s.y);
    r.builtOffset = r.col->offset;
    r.builtTrigger = r.col->isTrigger;
}

void PhysicsWorld::Impl::update2DMass(Body2DRec& b) {
    b.massDirty = false;
    if (b.body->GetType() != b2_dynamicBody) return;
    b2MassData md;
    b.body->GetMassData(&md);
    float mass = std::max(b.rb->mass, 1e-4f);
    // A circle of radius 0.5 at density 1 has mass 0.785, so for a wanted mass of 2 the inertia is
    // scaled by about 2.55. If the body already has the wanted mass, the factor is 1.
    float inertiaScale = md.mass > 0 ? mass / md.mass : 1;
    md.I = md.mass > 0 ? md.I * inertiaScale : mass * 0.1f;
    md.mass = mass;
    b.body->SetMassData(&md);
}

void PhysicsWorld::Impl::sync2D(bool forStep) {
    // Holes go first, since the loops below use the entries without a null test.
    collider2dOrder.erase(std::remove(collider2dOrder.begin(), collider2dOrder.end(), nullptr), collider2dOrder.end());
    body2dOrder.erase(std::remove(body2dOrder.begin(), body2dOrder.end(), nullptr), body2dOrder.end());
    // Colliders come before bodies: a rebuild marks its owner massDirty, and the body loop then
    // sets the mass with the fixtures in place.
    for (Col2DRec* r : collider2dOrder) {
        auto* circle = dynamic_cast<CircleCollider2D*>(r->col);
        Transform& t = r->col->transform();
        if (circle && !r->dirty) {
            // Scripts can write these fields or the scale directly, which tells nobody, so they
            // are compared with the values last built.
            Vec3 s = glm::abs(t.lossyScale());
            if (circle->radius * std::max(s.x, s.y) != r->builtRadius || r->col->offset != r->builtOffset ||
                r->col->isTrigger != r->builtTrigger)
                r->dirty = true;
        }
        if (r->dirty) rebuild2DCollider(*r);
        if (r->ownBody) {
            Vec3 p = t.position();
            float a = yawOf(t);
            if (!std::isfinite(p.x + p.y + a)) continue;  // a broken transform stays out of Box2D
            b2Vec2 cur = r->ownBody->GetPosition();
            if (cur.x != p.x || cur.y != p.y || r->ownBody->GetAngle() != a) r->ownBody->SetTransform(b2Vec2(p.x, p.y), a);
        }
    }
    for (Body2DRec* b : body2dOrder) {
        Rigidbody2D& rb = *b->rb;
        if (b->body->GetType() != typeOf(rb.bodyType) || b->body->GetGravityScale() != rb.gravityScale ||
            b->body->IsFixedRotation() != rb.freezeRotation)
            world.body2DChanged(rb);
        if (b->massDirty) update2DMass(*b);
        Transform& t = rb.transform();
        Vec2 p = Vec2(t.position());
        float a = yawOf(t);
        if (!std::isfinite(p.x + p.y + a)) continue;
        // Compares with the pose last exchanged with Box2D. A difference over 0.00001 means
        // something else moved the transform, and the body is placed there; otherwise the body
        // keeps its own pose.
        bool moved = !b->written || glm::any(glm::greaterThan(glm::abs(p - b->writtenPos), Vec2(1e-5f))) ||
                     std::abs(a - b->writtenAngle) > 1e-5f;
        if (moved) {
            b->body->SetTransform(b2Vec2(p.x, p.y), a);
            b->body->SetAwake(true);
            b->writtenPos = p;
            b->writtenAngle = a;
            b->written = true;
        }
        (void)forStep;
    }
}

void PhysicsWorld::Impl::afterStep2D() {
    for (Body2DRec* b : body2dOrder) {
        if (!b || b->body->GetType() == b2_staticBody) continue;
        Transform& t = b->rb->transform();
        b2Vec2 p = b->body->GetPosition();
        float a = b->body->GetAngle();
        Vec3 cur = t.position();
        t.setPosition(Vec3(p.x, p.y, cur.z));
        // Setting the rotation replaces all of it, tilt about x and y included. With frozen
        // rotation this is skipped unless the angle changed, so such an object keeps its tilt.
        if (!b->rb->freezeRotation || std::abs(a - b->writtenAngle) > 1e-6f) t.setRotation(rotationAboutZ(a));
        b->writtenPos = Vec2(t.position());
        // Read back from the transform so that sync2D() compares like with like: an angle of 4
        // reads back as about -2.283, and storing 4 would look like a move.
        b->writtenAngle = yawOf(t);
    }
}

}  // namespace bb
