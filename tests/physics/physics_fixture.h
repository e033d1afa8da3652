// An engine with the physics world, a running scene and helpers to build objects.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/physics/physics.h"
#include "platform/reflect.h"
#include "support/engine_fixture.h"

namespace bb::test {

// Writes every contact callback it gets as "object:kind:other".
class ContactLog : public Behaviour {
public:
    // One list for all logs, so lines from different objects stay in the order they came in. It
    // outlives each test, which is why the fixture clears it.
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    // Keeps the full data of each collisionEnter, for checks that need more than names. The copies
    // still point at scene objects, so they are of use just as long as those exist.
    static std::vector<Collision>& collisions() {
        static std::vector<Collision> c;
        return c;
    }
    // Objects are told apart by name alone: two called "Ball" give the same lines, so a test that
    // counts them needs distinct names.
    void add(const char* kind, const GameObject& other) { lines().push_back(gameObject().name() + ":" + kind + ":" + other.name()); }
    void onTriggerEnter(Collider& o) override { add("triggerEnter", o.gameObject()); }
    void onTriggerStay(Collider& o) override { add("triggerStay", o.gameObject()); }
    void onTriggerExit(Collider& o) override { add("triggerExit", o.gameObject()); }
    void onCollisionEnter(const Collision& c) override {
        add("collisionEnter", *c.gameObject);
        collisions().push_back(c);
    }
    void onCollisionStay(const Collision& c) override { add("collisionStay", *c.gameObject); }
    void onCollisionExit(const Collision& c) override { add("collisionExit", *c.gameObject); }
    void onControllerColliderHit(const ControllerColliderHit& h) override { add("controllerHit", *h.gameObject); }
};

class PhysicsTest : public EngineTest {
protected:
    // The physics module is added before the scene is made, so every object a test builds lives in
    // a scene with a world.
    PhysicsTest() {
        // The fixture is built anew for each test, but the class registry is shared by the whole
        // process. The static makes the registration happen once.
        static bool once = [] {
            ClassRegistry::get().add<ContactLog>("ContactLog");
            return true;
        }();
        (void)once;
        // Clears here as well as in the destructor, because the engine is torn down after that
        // destructor body has run and could still add lines.
        ContactLog::lines().clear();
        ContactLog::collisions().clear();
        world = engine->addModule(std::make_unique<PhysicsWorld>());
        scene = &engine->newScene("Physics");
    }
    ~PhysicsTest() override {
        ContactLog::lines().clear();
        ContactLog::collisions().clear();
    }

    GameObject* object(const std::string& name, Vec3 pos = {0, 0, 0}, GameObject* parent = nullptr) {
        GameObject* g = scene->createObject(name, parent);
        g->transform().setPosition(pos);
        return g;
    }
    // The size is the full edge length: a floor of height 1 at y -0.5 has its top at 0. Without a
    // Rigidbody the box is fixed scenery.
    GameObject* box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject* g = object(name, pos);
        auto* c = g->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return g;
    }
    // Unlike box(), this adds a Rigidbody, so the ball falls unless it is made kinematic or its
    // gravity is switched off.
    GameObject* ball(const std::string& name, Vec3 pos, float radius = 0.5f, bool kinematic = false) {
        GameObject* g = object(name, pos);
        g->addComponent<SphereCollider>()->radius = radius;
        g->addComponent<Rigidbody>()->isKinematic = kinematic;
        return g;
    }
    // Runs n physics steps (frames of exactly one step).
    void steps(int n) { step(n, Time::kFixedStep); }
    // The log lines of one object, without the "object:" prefix.
    static std::vector<std::string> linesOf(const std::string& name) {
        std::vector<std::string> out;
        // The colon is part of the prefix, so asking for "Ball" does not also return the lines of
        // "Ball2".
        for (auto& l : ContactLog::lines())
            if (l.rfind(name + ":", 0) == 0) out.push_back(l.substr(name.size() + 1));
        return out;
    }
    static size_t count(const std::string& line) {
        size_t n = 0;
        // Matches the whole line, so the text must have all three parts, as in
        // "Door:triggerEnter:Player". A misspelt name gives 0 and would let a check for zero pass.
        for (auto& l : ContactLog::lines()) n += l == line;
        return n;
    }

    // Both are owned by the engine and become invalid when a test replaces it.
    PhysicsWorld* world = nullptr;
    Scene* scene = nullptr;
};

}  // namespace bb::test
