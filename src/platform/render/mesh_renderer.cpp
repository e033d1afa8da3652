#include "platform/render/mesh_renderer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {

namespace {
constexpr float kGroundReach = 0.15f;  // how high above y = 0 a shape's foot counts as on the ground

// Built primitives by their fields; an entry lives as long as a renderer holds it.
struct ShapeKey {
    std::string shape;
    float sx, sy, sz, bevel;
    int segments;
    bool floorShade;
    bool operator<(const ShapeKey& o) const {
        return std::tie(shape, sx, sy, sz, bevel, segments, floorShade) <
               std::tie(o.shape, o.sx, o.sy, o.sz, o.bevel, o.segments, o.floorShade);
    }
};
struct ShapeEntry {
    std::weak_ptr<const MeshData> mesh;
    Bounds bounds;  // of the mesh, known after it is gone
};
struct ShapeCache {
    std::mutex lock;
    std::map<ShapeKey, ShapeEntry> meshes;
    size_t sweepAt = 64;
};
ShapeCache& shapeCache() {
    static ShapeCache c;
    return c;
}

MeshData buildShape(const std::string& shape, Vec3 s, float bevel, int segments) {
    int seg = segments > 0 ? std::min(segments, 64) : 0;
    auto round = [&](int def) { return seg > 0 ? seg : def; };
    float r = std::max(s.x, s.z) * 0.5f;
    // Low poly by default (the look, and the software renderer's vertex budget); small
    // things get fewer segments still.
    float extent = std::max({s.x, s.y, s.z});
    int roundDefault = extent < 0.25f ? 8 : (extent < 1.5f ? 12 : 16);
    if (shape == "roundedBox") return makeRoundedBox(s, bevel, seg > 0 ? seg : 1);
    if (shape == "cylinder") return makeCylinder(r, s.y, round(roundDefault));
    if (shape == "cone") return makeCone(r, s.y, round(roundDefault));
    if (shape == "capsule") return makeCapsule(r, s.y, round(roundDefault), 6);
    if (shape == "plane") return makePlane({s.x, s.z}, std::max(1, seg));
    if (shape == "sphere") {
        MeshData m = makeSphere(0.5f, round(roundDefault), std::max(4, round(roundDefault) * 5 / 8));
        for (auto& v : m.vertices) {
            v.position *= s;
            if (s.x > 0 && s.y > 0 && s.z > 0) v.normal = glm::normalize(v.normal / s);
        }
        m.recomputeBounds();
        return m;
    }
    return makeBox(s);  // "box", and unknown shapes
}

bool knownShape(const std::string& shape) {
    for (const char* k : {"box", "roundedBox", "cylinder", "cone", "capsule", "plane", "sphere"})
        if (shape == k) return true;
    return false;
}
}  // namespace

size_t MeshRenderer::sharedShapeCount() {
    ShapeCache& c = shapeCache();
    std::lock_guard<std::mutex> g(c.lock);
    return size_t(std::count_if(c.meshes.begin(), c.meshes.end(), [](const auto& e) { return !e.second.mesh.expired(); }));
}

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
    mesh.recomputeBounds();
    mesh_ = std::make_shared<const MeshData>(std::move(mesh));
    shape = "custom";
    built_ = Key{"custom", {0, 0, 0}, -1, -1, false};
    hasMesh_ = true;
}

const MeshData& MeshRenderer::mesh() {
    Key k{shape, size, bevel, segments, occlusion};
    if (hasMesh_ && (k == built_ || built_.shape == "custom")) return *mesh_;
    if (!knownShape(shape) && !(built_.shape == shape))  // say it once per change
        logf("MeshRenderer on \"{}\": unknown shape \"{}\", drawn as a box", gameObject().name(), shape);
    const Vec3 s = glm::abs(size);
    const std::string kind = knownShape(shape) ? shape : "box";
    // Fields that do not change the mesh of a shape stay out of its key.
    const float keyBevel = kind == "roundedBox" ? bevel : 0.0f;
    const int keySegments = kind == "box" ? 0 : segments;
    ShapeCache& c = shapeCache();
    std::lock_guard<std::mutex> g(c.lock);
    auto entry = [&](bool floorShade) -> ShapeEntry& {
        if (c.meshes.size() >= c.sweepAt) {
            for (auto it = c.meshes.begin(); it != c.meshes.end();) it = it->second.mesh.expired() ? c.meshes.erase(it) : std::next(it);
            c.sweepAt = std::max<size_t>(64, c.meshes.size() * 2);
        }
        return c.meshes[{kind, s.x, s.y, s.z, keyBevel, keySegments, floorShade}];
    };
    auto plain = [&]() {
        ShapeEntry& e = entry(false);
        std::shared_ptr<const MeshData> m = e.mesh.lock();
        if (!m) {
            m = std::make_shared<const MeshData>(buildShape(kind, s, bevel, segments));
            e.mesh = m;
            e.bounds = m->bounds;
        }
        return m;
    };
    std::shared_ptr<const MeshData> built;  // the plain mesh, when it had to be built to know its bounds
    {
        ShapeEntry& e = entry(false);
        if (e.mesh.expired() && e.bounds.min == e.bounds.max) built = plain();
    }
    const Bounds bounds = built ? built->bounds : entry(false).bounds;
    // Only things standing on the ground get the floor's shade: a board or a clock on a
    // wall has no floor under it. Decided when the shape is built, so that a jump does
    // not flicker the shading.
    if (occlusion && bounds.transformed(meshToWorld()).min.y < kGroundReach) {
        ShapeEntry& e = entry(true);
        std::shared_ptr<const MeshData> shaded = e.mesh.lock();
        if (!shaded) {
            MeshData m = built ? *built : *plain();
            m.applyFloorOcclusion();
            shaded = std::make_shared<const MeshData>(std::move(m));
            ShapeEntry& again = entry(true);  // plain() may have swept the map
            again.mesh = shaded;
            again.bounds = shaded->bounds;
        }
        mesh_ = std::move(shaded);
    } else {
        mesh_ = built ? std::move(built) : plain();
    }
    built_ = k;
    hasMesh_ = true;
    return *mesh_;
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
