/*
 * Builds a character by hanging simple coloured shapes on the parts of a humanoid rig. The rig
 * comes first and is scaled as a whole, then torso, head, mouth, arms, hands and legs get their
 * shapes, and the animator is added last. Because the shapes are children of the rig's parts, or
 * sit on the part itself for the mouth, they follow whatever a clip does to those parts.
 */
#include "platform/kit/character_builder.h"

#include "platform/anim/animator.h"
#include "platform/anim/pose.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"

namespace bb {

namespace {

// Makes a new child object for each shape, so one part can carry several. The renderer is returned
// for settings that few shapes need, such as the torso's bevel.
MeshRenderer* shape(Scene& scene, GameObject* parent, const char* name, const char* kind, Vec3 size, Vec3 offset,
                    Color color) {
    GameObject* g = scene.createObject(name, parent);
    auto* r = g->addComponent<MeshRenderer>();
    r->shape = kind;
    r->size = size;
    r->offset = offset;
    r->color = color;
    r->occlusion = false;
    return r;
}

}  // namespace

GameObject* buildCharacterModel(Scene& scene, const std::string& name, const CharacterLook& look, GameObject* parent) {
    GameObject* model = buildHumanoidRig(scene, name, {}, parent);
    // A height of 1.8 gives a scale of 1.5; sizes and offsets below must stay in 1.2-unit measures
    // or they would be scaled twice.
    model->transform().setLocalScale(Vec3(look.height / 1.2f));
    Transform& root = model->transform();
    // The result of findPart is used unchecked, so pass only names that the rig has.
    auto part = [&](const char* n) { return &findPart(root, n)->gameObject(); };
    // Sizes for a 1.2-unit character; the model's scale makes the taller ones.
    GameObject* torso = part(rig::Torso);
    shape(scene, torso, "Body", "roundedBox", {0.32f, 0.36f, 0.24f}, {0, 0.16f, 0}, look.shirt)->bevel = 0.1f;
    GameObject* head = part(rig::Head);
    shape(scene, head, "Face", "sphere", {0.42f, 0.42f, 0.4f}, {0, 0.2f, 0}, look.skin);
    // Hair: a cap over the back and top of the head, and the style's extras.
    shape(scene, head, "Hair", "sphere", {0.45f, 0.36f, 0.42f}, {0, 0.27f, -0.03f}, look.hair);
    // Any style other than 1, 2 or 3 leaves just the cap.
    if (look.hairStyle == 1) shape(scene, head, "HairLong", "roundedBox", {0.44f, 0.3f, 0.12f}, {0, 0.12f, -0.16f}, look.hair);
    if (look.hairStyle == 2) {
        shape(scene, head, "BunchL", "sphere", {0.14f, 0.14f, 0.14f}, {-0.23f, 0.26f, -0.04f}, look.hair);
        shape(scene, head, "BunchR", "sphere", {0.14f, 0.14f, 0.14f}, {0.23f, 0.26f, -0.04f}, look.hair);
    }
    if (look.hairStyle == 3)
        for (int i = 0; i < 3; ++i)
            shape(scene, head, "Spike", "cone", {0.1f, 0.14f, 0.1f}, {-0.1f + 0.1f * i, 0.45f, 0.02f}, look.hair);
    const Color eye = Color::hex(0x1E1E24), white = Color::hex(0xFFFFFF);
    for (float side : {-1.0f, 1.0f}) {
        shape(scene, head, side < 0 ? "EyeL" : "EyeR", "sphere", {0.085f, 0.1f, 0.04f}, {0.08f * side, 0.21f, 0.19f}, eye);
        // The 0.02 shift is not mirrored, so both highlights sit on the same side of their eyes (x
        // -0.06 and 0.10), as from a single light. They are also set further forward than the
        // eyes, 0.208 against 0.19, to show in front.
        shape(scene, head, "Shine", "sphere", {0.03f, 0.03f, 0.02f}, {0.08f * side + 0.02f, 0.235f, 0.208f}, white);
    }
    // The mouth is drawn on its own part so a clip can open it (talk); at rest a thin smile.
    GameObject* mouth = part(rig::Mouth);
    auto* lips = mouth->addComponent<MeshRenderer>();
    lips->shape = "sphere";
    lips->size = {0.085f, 0.05f, 0.03f};
    lips->color = Color::hex(0x9E3B4C);
    lips->occlusion = false;
    // Flattens the lips from 0.05 to 0.016 high. The scale is on the part, so a clip that raises
    // its y scale opens the mouth.
    mouth->transform().setLocalScale({1, 0.32f, 1});
    for (const char* arm : {rig::ArmL, rig::ArmR}) {
        shape(scene, part(arm), "Sleeve", "capsule", {0.1f, 0.24f, 0.1f}, {0, -0.1f, 0}, look.shirt);
    }
    for (const char* hand : {rig::HandL, rig::HandR})
        shape(scene, part(hand), "Palm", "sphere", {0.1f, 0.1f, 0.1f}, {0, 0, 0}, look.skin);
    for (const char* leg : {rig::LegL, rig::LegR}) {
        // Centred below the leg's origin, so the shape hangs from the joint and swings when the
        // part turns.
        shape(scene, part(leg), "Trouser", "capsule", {0.13f, 0.3f, 0.13f}, {0, -0.13f, 0}, look.trousers);
        shape(scene, part(leg), "Shoe", "roundedBox", {0.13f, 0.07f, 0.18f}, {0, -0.3f, 0.03f}, look.shoes);
    }
    if (!look.controller.empty()) model->addComponent<Animator>()->setController(look.controller);
    return model;
}

}  // namespace bb
