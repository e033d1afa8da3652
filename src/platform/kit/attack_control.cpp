#include "platform/kit/attack_control.h"

#include <cmath>
#include <cstdlib>

#include "platform/input.h"
#include "platform/kit/character_mover.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace bb {

void AttackControl::reflect(ClassBuilder<AttackControl>& c) {
    // Before the scripts (a frozen character's controller zeroes the direction after).
    c.order(-50)
        .field("Fireball", &AttackControl::Fireball)
        .field("JoystickOnOff", &AttackControl::JoystickOnOff)
        .field("attackPoint", &AttackControl::attackPoint)
        .field("shootingMode", &AttackControl::shootingMode)
        .field("mainModel", &AttackControl::mainModel)
        .field("useAnimStates", &AttackControl::useAnimStates)
        .field("pet", &AttackControl::pet)
        .field("Maincam", &AttackControl::Maincam)
        .field("motor", &AttackControl::motor)
        .field("joystickInput", &AttackControl::joystickInput);
}

float AttackControl::speedSetting() const {
    const char* s = JoystickOnOff.c_str();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    if (end == s || *end != '\0' || !std::isfinite(v) || v < 0) {
        // Said once per wrong text, then the normal speed.
        if (reportedSetting_ != JoystickOnOff) {
            reportedSetting_ = JoystickOnOff;
            logf("AttackControl on \"{}\": speed setting \"{}\" is not a number, moving at \"10\"", gameObject().name(),
                 JoystickOnOff);
        }
        return 1;
    }
    return v / 10.0f;
}

void AttackControl::start() {
    if (!motor) motor = getComponent<CharacterMover>();
    if (!mainModel) mainModel = &gameObject();
    if (!attackPoint) attackPoint = &transform();
}

void AttackControl::update() {
    CharacterMover* m = motor.get();
    if (!m) return;
    m->speedFactor = speedSetting();
    if (!joystickInput) return;
    float h = engine().input().getAxis("Horizontal");
    float v = engine().input().getAxis("Vertical");
    // The stick pushes away from the camera: "up" walks where the view looks.
    Vec3 fwd = vec3::forward, right = vec3::right;
    // The camera is looked for again only when it is gone or switched off (a
    // search walks the whole scene), at most twice a second.
    if ((!camera_ || !camera_->activeInHierarchy()) && engine().time().unscaledTime() >= nextCameraLook_) {
        nextCameraLook_ = engine().time().unscaledTime() + 0.5;
        camera_ = findWithTag("MainCamera");
    }
    if (GameObject* cam = camera_.get(); cam && cam->activeInHierarchy()) {
        fwd = cam->transform().forward();
        fwd.y = 0;
        if (glm::dot(fwd, fwd) > 1e-6f) {
            fwd = glm::normalize(fwd);
            right = Vec3(fwd.z, 0, -fwd.x);
        } else {
            fwd = vec3::forward;
        }
    }
    m->moveDirection = fwd * v + right * h;
}

}  // namespace bb
