/*
 * Turns a direction and a jump flag into motion once per frame. Each update builds a horizontal
 * velocity from the inputs, carries the vertical speed in fall_ from frame to frame, and passes
 * both to moveCharacter in one call. The ground flag that call returns decides whether the next
 * frame may jump.
 */
#include "platform/kit/character_mover.h"

#include "platform/kit/locomotion.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace bb {

void CharacterMover::reflect(ClassBuilder<CharacterMover>& c) {
    // After the controls and the scripts have written this frame's inputs.
    c.order(50)
        .field("speed", &CharacterMover::speed)
        .field("gravity", &CharacterMover::gravity)
        .field("jumpSpeed", &CharacterMover::jumpSpeed)
        .field("turnSpeed", &CharacterMover::turnSpeed)
        .field("canControl", &CharacterMover::canControl)
        .field("moveDirection", &CharacterMover::moveDirection)
        .field("inputJump", &CharacterMover::inputJump);
}

float CharacterMover::horizontalSpeed() const { return glm::length(Vec2(velocity_.x, velocity_.z)); }

void CharacterMover::update() {
    float dt = engine().time().deltaTime();
    if (dt <= 0) {
        velocity_ = Vec3(0);
        return;
    }
    Vec3 dir = canControl ? moveDirection : Vec3(0);
    dir.y = 0;
    float len = glm::length(dir);
    // Only shortens: (1, 0, 1) goes from 1.41 back to 1, while a half-pushed 0.5 still walks at
    // half speed.
    if (len > 1) dir /= len;
    Vec3 horizontal = dir * speed * std::max(0.0f, speedFactor);

    bool wantJump = canControl && inputJump;
    if (grounded_ && wantJump && !jumpHeld_)
        fall_ = jumpSpeed;
    else if (grounded_ && fall_ < 0)
        fall_ = -1;  // pressed to the ground, so a slope downwards stays touched
    else
        fall_ -= gravity * dt;
    jumpHeld_ = wantJump;

    Vec3 before = transform().position();
    grounded_ = moveCharacter(gameObject(), (horizontal + Vec3(0, fall_, 0)) * dt);
    if (grounded_ && fall_ < 0) fall_ = -1;
    // Measured from the real displacement, so walking against a wall reads as slow.
    velocity_ = (transform().position() - before) / dt;
    if (glm::dot(horizontal, horizontal) > 1e-6f) turnTowards(transform(), horizontal, turnSpeed * dt);
}

}  // namespace bb
