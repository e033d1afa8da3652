/*
 * Widens the vertical field of view on screens narrower than aspect, working in lateUpdate from
 * the framing kept in framedFov_.
 */
#include "frontend/NarrowScreenFraming.h"

#include <cmath>

#include "platform/render/camera.h"

namespace bb {

void NarrowScreenFraming::reflect(ClassBuilder<NarrowScreenFraming>& c) {
    c.order(1001)  // after CameraDirector
        .field("aspect", &NarrowScreenFraming::aspect);
}

void NarrowScreenFraming::awake() {
    if (auto* cam = getComponent<Camera>()) framedFov_ = cam->fieldOfView;
}

void NarrowScreenFraming::lateUpdate() {
    auto* cam = getComponent<Camera>();
    if (!cam || aspect <= 0) return;
    // Only a value another script set becomes the new framing; otherwise the widened angle would
    // be widened again next frame.
    if (cam->fieldOfView != written_) framedFov_ = cam->fieldOfView;
    float fov = framedFov_;
    if (const float shape = cam->aspect(); shape < aspect) {
        // A framing of 60 degrees on a 4:3 screen gives tan 30 × 1.333 = 0.770, so about 75
        // degrees.
        const float halfTan = std::tan(framedFov_ * 0.5f * kDeg2Rad) * aspect / shape;
        fov = 2.0f * std::atan(halfTan) * kRad2Deg;
    }
    cam->fieldOfView = fov;
    written_ = fov;
}

}  // namespace bb
