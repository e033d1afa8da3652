#include "frontend/NarrowScreenFraming.h"

#include <cmath>

#include "platform/render/camera.h"

namespace bb {

void NarrowScreenFraming::reflect(ClassBuilder<NarrowScreenFraming>& c) {
    c.field("aspect", &NarrowScreenFraming::aspect);
}

void NarrowScreenFraming::awake() {
    if (auto* cam = getComponent<Camera>()) framedFov_ = cam->fieldOfView;
}

void NarrowScreenFraming::update() {
    auto* cam = getComponent<Camera>();
    if (!cam || framedFov_ <= 0 || aspect <= 0) return;
    const float shape = cam->aspect();
    if (shape >= aspect) {
        cam->fieldOfView = framedFov_;
        return;
    }
    const float halfTan = std::tan(framedFov_ * 0.5f * kDeg2Rad) * aspect / shape;
    cam->fieldOfView = 2.0f * std::atan(halfTan) * kRad2Deg;
}

}  // namespace bb
