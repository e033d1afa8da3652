// A floor, characters with controllers and status, and the physics world.
#pragma once
#include <string>

#include "app/game_registry.h"
#include "platform/anim/animator.h"
#include "platform/anim/rig.h"
#include "platform/assets.h"
#include "platform/kit/kit.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

namespace bb::test {

class KitTest : public EngineTest {
protected:
    KitTest() {
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);  // the shipped controllers
        world = engine->addModule(std::make_unique<PhysicsWorld>());
        scene = &engine->newScene("Kit");
        GameObject* floor = scene->createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->size = {200, 1, 200};
    }
    // A capsule character standing on the floor at (x, 0, z).
    GameObject* character(const std::string& name, Vec3 at, const char* tag = "Untagged") {
        GameObject* g = scene->createObject(name);
        g->setTag(tag);
        g->transform().setPosition(at + Vec3(0, 0.6f, 0));
        auto* cc = g->addComponent<CharacterController>();
        cc->radius = 0.3f;
        cc->height = 1.2f;
        g->addComponent<CharacterStatus>();
        return g;
    }
    // A model with the shipped two-legged state machine under a character.
    Animator* model(GameObject* owner) {
        GameObject* m = buildHumanoidRig(*scene, "Model", {}, owner);
        m->transform().setLocalPosition({0, -0.6f, 0});
        auto* a = m->addComponent<Animator>();
        a->setController("humanoid");
        return a;
    }
    // The physics step's frame time, so each frame is one step.
    void seconds(double s) { EngineTest::seconds(s, 0.02); }
    float flat(GameObject* a, GameObject* b) { return flatDistance(a->transform().position(), b->transform().position()); }

    PhysicsWorld* world = nullptr;
    Scene* scene = nullptr;
};

}  // namespace bb::test
