/*
 * Each frame this turns the pointer into a camera ray, lets a fresh tap pick an object on the
 * pickable layers, and moves the held object to where the ray meets the ground. All of it hangs on
 * moTransform: a pick sets it, a drop clears it, and update derives the grabbed flag and the
 * marker's visibility from it. Within update the order is pick, release, carry, so an object let
 * go in this frame is not moved once more.
 */
#include "activities/ClickMoveDropScript06.h"

#include "activities/TouchObjects.h"
#include "core/script_helpers.h"
#include "platform/input.h"
#include "platform/render/camera.h"

namespace bb {

void ClickMoveDropScript06::reflect(ClassBuilder<ClickMoveDropScript06>& c) {
    using S = ClickMoveDropScript06;
    c.field("moveabaleObjectGrabbed", &S::moveabaleObjectGrabbed)
        .field("moTransform", &S::moTransform)
        .field("WhatIsMoveableObject", &S::WhatIsMoveableObject)
        .field("WhatIsGround", &S::WhatIsGround)
        .field("ground", &S::ground)
        .field("mousePosMarker", &S::mousePosMarker)
        .field("moYOffsetFromGround", &S::moYOffsetFromGround)
        .field("mousePosYOffsetFromGround", &S::mousePosYOffsetFromGround)
        .field("mousePosRelativeToGround", &S::mousePosRelativeToGround)
        .op("DropMoveableObject", &S::DropMoveableObject);
}

void ClickMoveDropScript06::start() {
    moHit = groundHit = mousePosHit = RaycastHit{};
    setShown(mousePosMarker, false);
}

void ClickMoveDropScript06::findGround() {
    Transform* held = moTransform.get();
    PhysicsWorld* world = PhysicsWorld::of(engine());
    if (!held || !world) return;
    // Cleared before the cast, so a ray that meets nothing below does not leave the ground of an
    // earlier position behind.
    ground = {};
    if (world->raycast(held->position(), Vec3(0, -1, 0), groundHit, kInfinity, WhatIsGround) && groundHit.gameObject)
        ground = &groundHit.gameObject->transform();
}

void ClickMoveDropScript06::update() {
    const Input& in = engine().input();
    Camera* cam = Camera::main(engine());
    PhysicsWorld* world = PhysicsWorld::of(engine());
    if (!cam || !world) return;
    Touch pointer;
    const bool pointing = pointerTouch(in, pointer);
    // Without an active touch the ray still gets a screen point, from the mouse position.
    moRay = cam->screenPointToRay(pointing ? pointer.position : in.mousePosition());

    if (Vec2 tap; tapThisFrame(in, tap)) {
        if (world->raycast(moRay, moHit, kInfinity, WhatIsMoveableObject) && moHit.gameObject) {
            moTransform = &moHit.gameObject->transform();
            // While the body is kinematic, gravity and forces do not fight the position written
            // below; DropMoveableObject hands it back to physics.
            if (auto* body = moHit.gameObject->getComponent<Rigidbody>()) body->isKinematic = true;
            findGround();
        }
    }
    if (in.getMouseButtonDown(0) && moTransform) findGround();
    // Letting go of the pointer drops what is held, so nothing stays stuck to it.
    if (moTransform && pointing && (pointer.phase == TouchPhase::Ended || pointer.phase == TouchPhase::Canceled))
        DropMoveableObject();

    moveabaleObjectGrabbed = static_cast<bool>(moTransform);
    setShown(mousePosMarker, moveabaleObjectGrabbed);
    if (!moveabaleObjectGrabbed) return;
    // Where the ray misses the ground layers, the object and its marker stay at their last place
    // but remain held.
    if (world->raycast(moRay, mousePosHit, kInfinity, WhatIsGround)) {
        mousePosRelativeToGround = mousePosHit.point;
        // The offset is added to the height of the hit: ground at y = 2 with an offset of 0.5 puts
        // the object at 2.5.
        moTransform->setPosition(mousePosHit.point + Vec3(0, moYOffsetFromGround, 0));
        if (GameObject* marker = mousePosMarker.get())
            marker->transform().setPosition(mousePosHit.point + Vec3(0, mousePosYOffsetFromGround, 0));
    }
}

// With nothing held, this only resets the state and hides the marker.
void ClickMoveDropScript06::DropMoveableObject() {
    if (Transform* held = moTransform.get())
        if (auto* body = held->gameObject().getComponent<Rigidbody>()) body->isKinematic = false;
    moTransform = {};
    ground = {};
    moveabaleObjectGrabbed = false;
    setShown(mousePosMarker, false);
}

}  // namespace bb
