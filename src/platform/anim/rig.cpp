/*
 * Builds the bare object hierarchies for two-legged and four-legged characters. Both builders
 * create a model object and hang named parts under it through a shared helper. Offsets are
 * fractions of the height and relative to the parent, so moving one joint carries everything below
 * it along.
 */
#include "platform/anim/rig.h"

#include "platform/object.h"
#include "platform/scene.h"

namespace bb {

namespace {
// Makes the bare parts of a rig, each at its place under its parent.
struct PartMaker {
    Scene& scene;
    GameObject* operator()(const char* name, GameObject* parent, Vec3 at) const {
        GameObject* g = scene.createObject(name, parent);
        g->transform().setLocalPosition(at);
        return g;
    }
};
}  // namespace

GameObject* buildHumanoidRig(Scene& scene, const std::string& name, RigShape shape, GameObject* parent) {
    // Chibi proportions in fractions of the height: legs 0.28, body 0.36, head 0.36.
    const float h = shape.height;
    GameObject* model = scene.createObject(name, parent);
    PartMaker part{scene};
    // Heights add up down the chain: the head's pivot lies at 0.28 + 0.02 + 0.32 = 0.62 of the
    // height, 0.744 units for a height of 1.2.
    GameObject* hips = part(rig::Hips, model, {0, 0.28f * h, 0});
    GameObject* torso = part(rig::Torso, hips, {0, 0.02f * h, 0});
    GameObject* head = part(rig::Head, torso, {0, 0.32f * h, 0});
    part(rig::Mouth, head, {0, 0.083f * h, 0.158f * h});
    // The shoulders come out at 0.57 of the height and the hands, 0.22 lower, at 0.35.
    GameObject* armL = part(rig::ArmL, torso, {-0.17f * h, 0.27f * h, 0});
    GameObject* armR = part(rig::ArmR, torso, {0.17f * h, 0.27f * h, 0});
    part(rig::HandL, armL, {0, -0.22f * h, 0});
    GameObject* handR = part(rig::HandR, armR, {0, -0.22f * h, 0});
    part(rig::Prop, handR, {0, -0.04f * h, 0.03f * h});
    // Legs hang from the hips rather than the torso, so a turn at the waist leaves them still.
    part(rig::LegL, hips, {-0.08f * h, 0, 0});
    part(rig::LegR, hips, {0.08f * h, 0, 0});
    return model;
}

GameObject* buildQuadrupedRig(Scene& scene, const std::string& name, float height, GameObject* parent) {
    const float h = height;
    GameObject* model = scene.createObject(name, parent);
    PartMaker part{scene};
    GameObject* body = part(rig::Body, model, {0, 0.6f * h, 0});
    part(rig::Head, body, {0, 0.15f * h, 0.45f * h});
    part(rig::Tail, body, {0, 0.05f * h, -0.45f * h});
    // Each leg's pivot is at 0.6 - 0.05 = 0.55 of the height, 0.77 units for a height of 1.4.
    part(rig::LegFL, body, {-0.15f * h, -0.05f * h, 0.35f * h});
    part(rig::LegFR, body, {0.15f * h, -0.05f * h, 0.35f * h});
    part(rig::LegBL, body, {-0.15f * h, -0.05f * h, -0.35f * h});
    part(rig::LegBR, body, {0.15f * h, -0.05f * h, -0.35f * h});
    return model;
}

}  // namespace bb
