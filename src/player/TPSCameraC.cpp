/*
 * Turns mouse movement into rotation, once per frame and only while a target is set. The
 * horizontal axis turns the target itself; shoot() captures the camera's local angles in euler and
 * locks, after which update() writes euler to the camera and adjusts it. melee() captures the
 * angles too but releases the lock.
 */
#include "player/TPSCameraC.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/time.h"

namespace bb {

void TPSCameraC::reflect(ClassBuilder<TPSCameraC>& c) {
    c.field("target", &TPSCameraC::target)
        .field("angularSpeed", &TPSCameraC::angularSpeed)
        .field("minY", &TPSCameraC::minY)
        .field("maxY", &TPSCameraC::maxY)
        .field("lockOn", &TPSCameraC::lockOn)
        .field("RotLeftRight", &TPSCameraC::RotLeftRight)
        .field("RotUpDown", &TPSCameraC::RotUpDown)
        .field("euler", &TPSCameraC::euler)
        .op("shoot", &TPSCameraC::shoot)
        .op("melee", &TPSCameraC::melee)
        .op("shootMode", &TPSCameraC::shootMode);
}

void TPSCameraC::update() {
    Transform* t = target.get();
    if (!t) return;
    const Input& in = engine().input();
    const float dt = engine().time().deltaTime();
    t->rotate(Vec3(0, in.getAxis("Mouse X") * angularSpeed * 10 * dt, 0), Space::Self);
    if (!lockOn) return;
    transform().setLocalEulerAngles(euler);
    const float d = in.getAxis("Mouse Y") * angularSpeed * 10 * dt;
    RotUpDown = -d;
    // An axis of 0.5 at speed 50 over 0.02 seconds gives d = 5, so a pitch of 10 becomes 5. It
    // reaches the camera on the next update.
    euler.x = std::max(std::min(euler.x - d, maxY), minY);
    euler.y += RotLeftRight;
}

void TPSCameraC::shoot() {
    euler = transform().localEulerAngles();
    lockOn = true;
}

void TPSCameraC::melee() {
    euler = transform().localEulerAngles();
    lockOn = false;
}

}  // namespace bb
