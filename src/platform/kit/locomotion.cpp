/*
 * Shared helpers that move, turn and animate a character. Movement goes through an enabled
 * CharacterController or straight to the transform. setFlag acts only with animation states,
 * crossFade only with legacy clips, and playAttack serves both, as useAnimStates says.
 */
#include "platform/kit/locomotion.h"

#include <cmath>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/physics/character_controller.h"

namespace bb {

bool moveCharacter(GameObject& g, Vec3 motion) {
    if (auto* cc = g.getComponent<CharacterController>(); cc && cc->isActiveAndEnabled()) {
        cc->move(motion);
        return cc->isGrounded();
    }
    g.transform().setPosition(g.transform().position() + motion);
    return true;
}

void turnTowards(Transform& t, Vec3 direction, float maxDegrees) {
    direction.y = 0;
    // Without a horizontal part there is no heading to turn to.
    if (glm::dot(direction, direction) < 1e-8f) return;
    Vec3 fwd = t.forward();
    float current = std::atan2(fwd.x, fwd.z) * kRad2Deg;
    float wanted = std::atan2(direction.x, direction.z) * kRad2Deg;
    // Takes the shorter way round: from 170 to -170 degrees the difference -340 becomes 20.
    float delta = std::remainder(wanted - current, 360.0f);
    if (std::fabs(delta) > maxDegrees) delta = delta > 0 ? maxDegrees : -maxDegrees;
    t.rotate(Vec3(0, delta, 0), Space::World);
}

float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

void CharacterAnimation::setFlag(std::string_view flag, bool on) const {
    if (useAnimStates && animator) animator->setBool(flag, on);
}

void CharacterAnimation::crossFade(const AssetRef<AnimationClip>& clip, float seconds) const {
    if (useAnimStates || !model || clip.name.empty()) return;
    if (auto* a = model->getComponent<Animation>()) a->crossFade(clip, seconds);
}

void CharacterAnimation::playAttack(std::string_view clipName) const {
    if (clipName.empty()) return;
    if (useAnimStates) {
        if (animator) animator->crossFade(clipShortName(clipName), 0.1f);
        return;
    }
    if (model)
        if (auto* a = model->getComponent<Animation>()) a->crossFade(clipShortName(clipName), 0.1f);
}

}  // namespace bb
