/*
 * Turns a screen point into the object under it by casting the main camera's ray into the physics
 * world.
 */
#include "platform/camera/screen_pick.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace bb {

GameObject* objectAtScreenPoint(Engine& engine, Vec2 screenPoint) {
    Camera* cam = Camera::main(engine);
    PhysicsWorld* world = PhysicsWorld::of(engine);
    if (!cam || !world) return nullptr;
    RaycastHit hit;
    if (!world->raycast(cam->screenPointToRay(screenPoint), hit)) return nullptr;
    return hit.gameObject;
}

void pickGesturesThroughMainCamera(Engine& engine) {
    Engine* e = &engine;
    // Camera and world are looked up at each pick, so neither pointer goes stale between gestures.
    engine.input().setGesturePicker([e](Vec2 p) { return objectAtScreenPoint(*e, p); });
}

}  // namespace bb
