/*
 * Moves an object back and forth between two local positions: a repeating timer flips the goal,
 * and update closes part of the gap each frame.
 */
#include "levelplay/Pointer.h"

#include "platform/time.h"

namespace bb {

namespace {
constexpr float kSwapSeconds = 0.5f;
}

void Pointer::reflect(ClassBuilder<Pointer>& c) {
    c.field("initPosition", &Pointer::initPosition)
        .field("finalPosition", &Pointer::finalPosition)
        .field("temp", &Pointer::temp)
        .field("isUp", &Pointer::isUp)
        .op("ResetPosition", &Pointer::ResetPosition);
}

void Pointer::start() {
    temp = finalPosition;
    invoke("ResetPosition", kSwapSeconds);
}

void Pointer::ResetPosition() {
    temp = isUp ? finalPosition : initPosition;
    isUp = !isUp;
    invoke("ResetPosition", kSwapSeconds);
}

void Pointer::update() {
    const Vec3 p = transform().localPosition();
    // With a gap of 10 and a frame of 0.02 s the move is 0.2, so it slows as the gap shrinks.
    transform().setLocalPosition(p + (temp - p) * engine().time().deltaTime());
}

}  // namespace bb
