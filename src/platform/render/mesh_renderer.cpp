#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {

namespace {
constexpr float kGroundReach = 0.15f;  // how high above y = 0 a shape's foot counts as on the ground
}  // namespace

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& c) {
    c.field("shape", &MeshRenderer::shape)
        .field("size", &MeshRenderer::size)
        .field("offset", &MeshRenderer::offset)
        .field("bevel", &MeshRenderer::bevel)
        .field("segments", &MeshRenderer::segments)
        .field("color", &MeshRenderer::color)
        .field("shader", &MeshRenderer::shader)
        .field("texture", &MeshRenderer::texture)
        .field("opacity", &MeshRenderer::opacity)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("static", &MeshRenderer::isStatic)
        .field("occlusion", &MeshRenderer::occlusion);
}

void MeshRenderer::setMesh(MeshData mesh) {
    mesh_ = std::move(mesh);
    mesh_.recomputeBounds();
    shape = "custom";
    built_ = Key{"custom", {0, 0, 0}, -1, -1, false};
    hasMesh_ = true;
}

const MeshData& MeshRenderer::mesh() {
    Key k{shape, size, bevel, segments, occlusion};
    if (hasMesh_ && (k == built_ || built_.shape == "custom")) return mesh_;
    Vec3 s = glm::abs(size);
    int seg = segments > 0 ? std::min(segments, 64) : 0;
    auto round = [&](int def) { return seg > 0 ? seg : def; };
    float r = std::max(s.x, s.z) * 0.5f;
    // Low poly by default (the look, and the software renderer's vertex budget); small
    // things get fewer segments still.
    float extent = std::max({s.x, s.y, s.z});
    int roundDefault = extent < 0.25f ? 8 : (extent < 1.5f ? 12 : 16);
    if (shape == "box") mesh_ = makeBox(s);
    else if (shape == "roundedBox") mesh_ = makeRoundedBox(s, bevel, seg > 0 ? seg : 1);
    else if (shape == "cylinder") mesh_ = makeCylinder(r, s.y, round(roundDefault));
    else if (shape == "cone") mesh_ = makeCone(r, s.y, round(roundDefault));
    else if (shape == "capsule") mesh_ = makeCapsule(r, s.y, round(roundDefault), 6);
    else if (shape == "plane") mesh_ = makePlane({s.x, s.z}, std::max(1, seg));
    else if (shape == "sphere") {
        mesh_ = makeSphere(0.5f, round(roundDefault), std::max(4, round(roundDefault) * 5 / 8));
        for (auto& v : mesh_.vertices) {
            v.position *= s;
            if (s.x > 0 && s.y > 0 && s.z > 0) v.normal = glm::normalize(v.normal / s);
        }
        mesh_.recomputeBounds();
    } else {
        if (!(built_.shape == shape))  // say it once per change
            logf("MeshRenderer on \"{}\": unknown shape \"{}\", drawn as a box", gameObject().name(), shape);
        mesh_ = makeBox(s);
    }
    // Only things standing on the ground get the floor's shade: a board or a clock on a
    // wall has no floor under it. Decided when the shape is built, so that a jump does
    // not flicker the shading.
    if (occlusion && mesh_.bounds.transformed(meshToWorld()).min.y < kGroundReach) mesh_.applyFloorOcclusion();
    built_ = k;
    hasMesh_ = true;
    return mesh_;
}

Mat4 MeshRenderer::meshToWorld() const {
    Mat4 m = transform().localToWorld();
    if (offset != vec3::zero) m = m * glm::translate(Mat4(1.0f), offset);
    return m;
}

Bounds MeshRenderer::worldBounds() { return mesh().bounds.transformed(meshToWorld()); }

const Shader& MeshRenderer::resolvedShader() {
    if (!shader_ || shaderName_ != shader) {
        shaderName_ = shader;
        shader_ = Shader::find(shader);
        if (!shader_) shader_ = &Shader::standard();
    }
    return *shader_;
}

void MeshRenderer::setMaterial(const Material& m) {
    shader = m.shader ? m.shader->name : "Standard";
    color = m.color;
    texture = m.texture;
}

}  // namespace bb
