/*
 * Follows one pointer through press, move and release; dragging_ carries the outcome of the press
 * over to the later frames.
 */
#include "activities/DragDropOnTouch.h"

#include "activities/TouchObjects.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace bb {

void DragDropOnTouch::reflect(ClassBuilder<DragDropOnTouch>& c) {
    c.field("Dist", &DragDropOnTouch::Dist).field("PosX", &DragDropOnTouch::PosX).field("PosY", &DragDropOnTouch::PosY);
}

void DragDropOnTouch::update() {
    Touch pointer;
    if (!pointerTouch(engine().input(), pointer)) {
        dragging_ = false;
        return;
    }
    Camera* cam = Camera::main(engine());
    if (!cam) return;
    if (pointer.phase == TouchPhase::Began) {
        PhysicsWorld* world = PhysicsWorld::of(engine());
        RaycastHit hit;
        // Only the nearest hit counts, so an object behind another collider cannot be grabbed
        // through it.
        dragging_ = world && world->raycast(cam->screenPointToRay(pointer.position), hit) && hit.gameObject == &gameObject();
        if (dragging_) {
            Dist = cam->worldToScreenPoint(transform().position());
            // The grip offset keeps the object from jumping to the pointer: pressed at x = 310
            // with the object at 300, PosX is 10, and a move to 350 puts it at 340.
            PosX = pointer.position.x - Dist.x;
            PosY = pointer.position.y - Dist.y;
        }
        return;
    }
    if (pointer.phase == TouchPhase::Ended || pointer.phase == TouchPhase::Canceled) {
        dragging_ = false;
        return;
    }
    if (dragging_ && pointer.phase == TouchPhase::Moved)
        transform().setPosition(cam->screenToWorldPoint(Vec3(pointer.position.x - PosX, pointer.position.y - PosY, Dist.z)));
}

}  // namespace bb
