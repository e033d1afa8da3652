/*
 * Switches a ball between being held and being free, driven by the phase of the touch. A press on
 * the ball suspends its spin, speed and gravity, moves steer the body, and the release gives
 * rotation and gravity back along with the bouncy material.
 */
#include "activities/DragScript.h"

#include "activities/TouchObjects.h"
#include "platform/input.h"
#include "platform/render/camera.h"

namespace bb {

void DragScript::reflect(ClassBuilder<DragScript>& c) {
    c.field("deltaX", &DragScript::deltaX)
        .field("deltaY", &DragScript::deltaY)
        .field("rb", &DragScript::rb)
        .field("moveAllowed", &DragScript::moveAllowed);
}

void DragScript::start() {
    if (!rb) rb = getComponent<Rigidbody2D>();
}

void DragScript::update() {
    Touch touch;
    if (!pointerTouch(engine().input(), touch)) return;
    Camera* cam = Camera::main(engine());
    Rigidbody2D* body = rb.get();
    auto* circle = getComponent<CircleCollider2D>();
    if (!cam || !body) return;
    // The depth handed to the camera is its z distance to the ball, so the touch point lands in
    // the ball's plane: a camera at z = -10 and a ball at 0 give 10.
    const Vec3 w = cam->screenToWorldPoint(Vec3(touch.position, std::fabs(transform().position().z - cam->transform().position().z)));
    const Vec2 t(w.x, w.y);
    auto onBall = [&] { return circle && circle->overlapPoint(t); };
    switch (touch.phase) {
        case TouchPhase::Began:
            if (!onBall()) break;
            deltaX = t.x - transform().position().x;
            deltaY = t.y - transform().position().y;
            moveAllowed = true;
            body->setFreezeRotation(true);
            body->setVelocity(Vec2(0));
            body->setGravityScale(0);
            circle->setSharedMaterial(nullptr);
            break;
        case TouchPhase::Moved:
            // The finger must still be over the ball, so a finger that outruns it moves nothing
            // until the two meet again.
            if (onBall() && moveAllowed) body->movePosition(Vec2(t.x - deltaX, t.y - deltaY));
            break;
        case TouchPhase::Ended:
            moveAllowed = false;
            body->setFreezeRotation(false);
            body->setGravityScale(2);
            if (circle) circle->setSharedMaterial(&bouncy_);
            break;
        default:
            break;  // stationary and cancelled touches change nothing
    }
}

}  // namespace bb
