/*
 * Turns single parts of a model towards targets in lateUpdate, on top of the pose the clips have
 * left. Both components follow the same cycle: IkPart::input gives the uncorrected pose, the turn
 * is measured from it in world space, IkPart::write applies it, and IkPart::release undoes it when
 * there is nothing to aim at. Parts are looked up by name once and then kept as references.
 */
#include "platform/anim/ik.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/anim/pose.h"
#include "platform/anim/rig.h"
#include "platform/reflect.h"

namespace bb {

// ---- shared -------------------------------------------------------------------------

Quat turnBetween(Vec3 a, Vec3 b) {
    float d = glm::dot(a, b);
    if (d >= 1 - 1e-6f) return Quat(1, 0, 0, 0);
    if (d <= -1 + 1e-6f) {  // opposite: any axis square to a
        Vec3 axis = glm::cross(vec3::up, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(vec3::right, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    // Adding 1 to the cosine and normalizing halves the angle, as a quaternion needs. For a right
    // angle d is 0, so w becomes 1/√2, the cosine of 45 degrees. Near d = -1 this sum vanishes,
    // hence the separate case above.
    Vec3 axis = glm::cross(a, b);
    Quat q(1 + d, axis.x, axis.y, axis.z);
    return glm::normalize(q);
}

Quat limitTurn(Quat q, float maxDegrees) {
    q = glm::normalize(q);
    // q and -q are the same rotation; the one with w >= 0 describes it as a turn of at most 180
    // degrees.
    if (q.w < 0) q = -q;
    float angle = 2 * std::acos(std::min(1.0f, q.w)) * kRad2Deg;
    if (angle <= maxDegrees || angle < 1e-4f) return q;
    // Keeps the axis and shortens the angle: a 90 degree turn limited to 60 is taken at 60/90 of
    // the way from no turn.
    return glm::slerp(Quat(1, 0, 0, 0), q, maxDegrees / angle);
}

Quat IkPart::input() {
    Transform* p = t.get();
    if (!p) return Quat(1, 0, 0, 0);
    Quat now = p->localRotation();
    // A pose other than the one written means something else has moved the part, so it becomes the
    // new base. Otherwise the old base is kept, or a 20 degree correction would grow to 40 on the
    // next frame.
    if (!active || now != written) base = now;
    return base;
}

void IkPart::write(Quat worldRotation) {
    Transform* p = t.get();
    if (!p) return;
    p->setRotation(worldRotation);
    // Read back in local space, because input() and release() compare exactly against the part's
    // local rotation.
    written = p->localRotation();
    active = true;
}

void IkPart::release() {
    Transform* p = t.get();
    if (p && active && p->localRotation() == written) p->setLocalRotation(base);
    active = false;
}

namespace {
// Resets to the pre-correction pose before measuring, so the turn is computed from
// what the clips (or the rest) say, not from last frame's correction.
void useInput(IkPart& part) {
    if (Transform* t = part.t.get()) t->setLocalRotation(part.input());
}
}  // namespace

// ---- Ikscript -----------------------------------------------------------------------

void Ikscript::reflect(ClassBuilder<Ikscript>& c) {
    c.order(-990)  // after the clips (the Animator is at -1000)
        .field("animator", &Ikscript::animator)
        .field("ikActive", &Ikscript::ikActive)
        .field("rightHandObj", &Ikscript::rightHandObj)
        .field("leftHandObj", &Ikscript::leftHandObj)
        .field("lookObj", &Ikscript::lookObj)
        .field("maxHeadAngle", &Ikscript::maxHeadAngle);
}

void Ikscript::start() { find(); }

void Ikscript::find() {
    Transform& root = animator ? animator->transform() : transform();
    armR_.t = findPart(root, rig::ArmR);
    handR_.t = findPart(root, rig::HandR);
    armL_.t = findPart(root, rig::ArmL);
    handL_.t = findPart(root, rig::HandL);
    head_.t = findPart(root, rig::Head);
    found_ = true;
}

// Swings the whole arm about its own position until the line to the hand points at the target. The
// distance is not changed, so the hand meets the target only when both are equally far from the
// shoulder.
void Ikscript::reach(IkPart& arm, IkPart& hand, const Transform* target) {
    Transform* a = arm.t.get();
    if (!a) return;
    if (!target) {
        arm.release();
        return;
    }
    useInput(arm);
    Vec3 shoulder = a->position();
    Transform* h = hand.t.get();
    // Without a hand part the arm is taken to point down its own negative y axis.
    Vec3 along = h ? h->position() - shoulder : a->rotation() * Vec3(0, -1, 0);
    Vec3 toTarget = target->position() - shoulder;
    // Too short to have a direction, and normalizing would divide by almost zero. useInput has
    // already run, so the arm stays uncorrected for this frame.
    if (glm::dot(along, along) < 1e-8f || glm::dot(toTarget, toTarget) < 1e-8f) return;
    Quat turn = turnBetween(glm::normalize(along), glm::normalize(toTarget));
    arm.write(turn * a->rotation());
}

void Ikscript::lateUpdate() {
    if (!found_) find();
    if (!ikActive) {
        onDisable();
        return;
    }
    reach(armR_, handR_, rightHandObj.get());
    reach(armL_, handL_, leftHandObj.get());
    Transform* head = head_.t.get();
    if (head && lookObj) {
        useInput(head_);
        Vec3 to = lookObj->position() - head->position();
        if (glm::dot(to, to) > 1e-8f) {
            // The limit counts from where the clips point the head, since useInput has just
            // restored that pose.
            Quat turn = limitTurn(turnBetween(head->forward(), glm::normalize(to)), maxHeadAngle);
            head_.write(turn * head->rotation());
        }
    } else {
        head_.release();
    }
}

// Also runs on each frame while ikActive is off; releasing an inactive part changes nothing. The
// hands are only measured, not turned, so they need no release.
void Ikscript::onDisable() {
    armR_.release();
    armL_.release();
    head_.release();
}

// ---- CharacterIK --------------------------------------------------------------------

void CharacterIK::reflect(ClassBuilder<CharacterIK>& c) {
    c.order(-990)
        .field("target", &CharacterIK::target)
        .field("chest", &CharacterIK::chest)
        .field("weight", &CharacterIK::weight)
        .field("maxAngle", &CharacterIK::maxAngle);
}

void CharacterIK::start() {
    chest_.t = findPart(transform(), chest);
    found_ = true;
}

void CharacterIK::lateUpdate() {
    if (!found_) start();
    Transform* c = chest_.t.get();
    if (!c) return;
    Vec3 aim;
    if (target) {
        aim = target->position() - c->position();
    } else if (GameObject* cam = findWithTag("MainCamera")) {
        aim = cam->transform().forward();
    } else {
        chest_.release();
        return;
    }
    if (glm::dot(aim, aim) < 1e-8f) return;
    useInput(chest_);
    Quat turn = turnBetween(c->forward(), glm::normalize(aim));
    // The limit comes before the weight: 90 degrees wanted, with maxAngle 60 and weight 0.5, gives
    // a turn of 30.
    turn = glm::slerp(Quat(1, 0, 0, 0), limitTurn(turn, maxAngle), clamp01(weight));
    chest_.write(turn * c->rotation());
}

void CharacterIK::onDisable() { chest_.release(); }

}  // namespace bb
