/*
 * Places the camera once per late update, either at one of the hero's fixed views or behind the
 * target. Switch selects the mode: a usable view ends the update early, and anything else falls
 * through to following. Following damps the yaw first, then derives the position from the new
 * rotation, shortened where a ray hits something.
 */
#include "player/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/physics/physics_world.h"
#include "platform/time.h"
#include "player/CameraScript.h"

namespace bb {

namespace {
// Linear interpolation of two turns, the shorter way, normalised.
Quat nlerp(Quat a, Quat b, float t) {
    // A quaternion and its negative are the same turn; flipping one when the dot product is
    // negative keeps the blend on the short side.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}
}  // namespace

void VehicleCamera::reflect(ClassBuilder<VehicleCamera>& c) {
    c.field("target", &VehicleCamera::target)
        .field("smooth", &VehicleCamera::smooth)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("Angle", &VehicleCamera::Angle)
        .field("lineOfSightMask", &VehicleCamera::lineOfSightMask)
        .field("yVelocity", &VehicleCamera::yVelocity)
        .field("Switch", &VehicleCamera::Switch)
        .field("Hero", &VehicleCamera::Hero)
        .op("CamSwitch", &VehicleCamera::CamSwitch);
}

int VehicleCamera::viewCount() const {
    GameObject* hero = Hero.get();
    auto* views = hero ? hero->getComponent<CameraScript>() : nullptr;
    return views ? static_cast<int>(views->cameraSwitchView.size()) : 0;
}

Transform* VehicleCamera::view(int k) const {
    GameObject* hero = Hero.get();
    auto* views = hero ? hero->getComponent<CameraScript>() : nullptr;
    if (!views || k < 1 || k > static_cast<int>(views->cameraSwitchView.size())) return nullptr;
    return views->cameraSwitchView[static_cast<size_t>(k - 1)].get();
}

void VehicleCamera::CamSwitch() {
    ++Switch;
    // With two views the sequence is 0, 1, 2, 0. Without a hero or views the count is 0, so it
    // returns to following at once.
    if (Switch > viewCount()) Switch = 0;
}

void VehicleCamera::lateUpdate() {
    if (engine().input().getKeyDown("c")) CamSwitch();

    Transform& cam = transform();
    const float dt = engine().time().deltaTime();
    if (Switch != 0) {
        // A view number beyond the hero's views (or a hero without any) follows.
        if (Transform* v = view(Switch)) {
            cam.setPosition(v->position());
            cam.setRotation(nlerp(cam.rotation(), v->rotation(), clamp01(dt * 5)));
            return;
        }
    }

    Transform* t = target.get();
    if (!t) return;
    const float current = cam.eulerAngles().y;
    const float wanted = t->eulerAngles().y;
    // The shorter way round, as a smoothing of the difference across the wrap.
    const float towards = current + std::remainder(wanted - current, 360.0f);
    // From 350 to a wanted 10 the raw difference is -340 and its remainder 20, so the yaw heads
    // for 370 rather than back through 340 degrees. The floor keeps a smoothing time of zero out
    // of smoothDamp.
    const float yaw = smoothDamp(current, towards, yVelocity, std::max(smooth, 0.0001f), dt);
    cam.setEulerAngles(Vec3(Angle, yaw, 0));

    // Taken after the rotation is set, since the position must lie on the new line of sight.
    const Vec3 back = cam.rotation() * Vec3(0, 0, -1);
    const Vec3 pivot = t->position() + Vec3(0, height, 0);
    float length = distance;
    // A zero or negative distance, or an empty mask, skips the ray and uses the distance as it
    // stands.
    if (distance > 0 && lineOfSightMask != 0)
        if (PhysicsWorld* world = PhysicsWorld::of(engine())) {
            RaycastHit hit;
            if (world->raycast(pivot, back, hit, distance, lineOfSightMask, QueryTriggerInteraction::Ignore))
                length = hit.distance;
        }
    cam.setPosition(pivot + back * length);
}

}  // namespace bb
