// Procedural meshes: the toy-like primitives every scene is built from.
//
// Meshes are plain CPU data (no GL here): the renderer transforms and streams them,
// or merges static ones into batches. All primitives are centred on the origin
// (a plane lies in XZ facing +Y), with outward normals and counter-clockwise front faces.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/triangles.h"

namespace bb {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    // The box of this box's eight corners under m.
    Bounds transformed(const Mat4& m) const;
    void encapsulate(const Bounds& o);
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    Bounds bounds;

    void recomputeBounds();
    // Multiplies every vertex colour by c.
    void tint(Color c);
    // Toy-like fake ambient occlusion: vertices low in the mesh (within `reach` of its
    // bottom) and faces pointing down are darkened, so objects sit on their floor.
    void applyFloorOcclusion(float reach = 0.35f, float strength = 0.3f);
    // Appends other, moved by m (normals by its inverse transpose).
    void append(const MeshData& other, const Mat4& m);
    // Its triangles for a TriangleSource, the shape placed at offset.
    TriangleView view(Vec3 offset = {0, 0, 0}) const;
};

// ---- primitives (size in units, segments around a circle) ------------------------
MeshData makeBox(Vec3 size);
// A box with rounded edges of the given radius (clamped to half the smallest side).
MeshData makeRoundedBox(Vec3 size, float radius, int segments = 3);
MeshData makeCylinder(float radius, float height, int segments = 16);
MeshData makeCone(float radius, float height, int segments = 16);
MeshData makeSphere(float radius, int segments = 16, int rings = 10);
// Height is the whole capsule, caps included (at least 2 × radius).
MeshData makeCapsule(float radius, float height, int segments = 16, int rings = 8);
MeshData makePlane(Vec2 size, int subdivisions = 1);
// A height grid of resolution × resolution samples (row-major, x fastest, z rows),
// heights 0..1 scaled by size.y, spread over size.x × size.z from the origin corner.
MeshData makeTerrain(const std::vector<float>& heights, int resolution, Vec3 size);

}  // namespace bb
