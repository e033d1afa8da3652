/*
 * Answers height queries on the sample grid and turns the same grid into a tinted mesh on demand.
 * Both paths start from the public fields: sampleHeight reads heights directly and needs no built
 * mesh, while mesh keeps its result beside copies of the inputs it came from and rebuilds when one
 * of them differs.
 */
#include "platform/render/terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect.h"

namespace bb {

void Terrain::reflect(ClassBuilder<Terrain>& c) {
    c.field("size", &Terrain::size)
        .field("resolution", &Terrain::resolution)
        .field("heights", &Terrain::heights)
        .field("color", &Terrain::color)
        .field("castShadows", &Terrain::castShadows);
}

float Terrain::sampleHeight(Vec3 world) const {
    int n = std::max(resolution, 2);
    Vec3 local = transform().inverseTransformPoint(world);
    // With size.x 64, resolution 33 and local.x 3, fx is 3 / 64 * 32 = 1.5. A point off the tile
    // gets the height at its nearest edge.
    float fx = std::clamp(local.x / std::max(size.x, 1e-4f), 0.0f, 1.0f) * (n - 1);
    float fz = std::clamp(local.z / std::max(size.z, 1e-4f), 0.0f, 1.0f) * (n - 1);
    // At the far edge fx is n - 1; holding x0 to n - 2 makes tx 1, so x0 + 1 is still a sample of
    // this row.
    int x0 = std::min(static_cast<int>(fx), n - 2), z0 = std::min(static_cast<int>(fz), n - 2);
    float tx = fx - x0, tz = fz - z0;
    auto h = [&](int i, int j) {
        size_t k = static_cast<size_t>(j) * n + i;
        return k < heights.size() ? heights[k] : 0.0f;
    };
    float a = lerp(h(x0, z0), h(x0 + 1, z0), tx), b = lerp(h(x0, z0 + 1), h(x0 + 1, z0 + 1), tx);
    return lerp(a, b, tz) * size.y;
}

void Terrain::setNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

const MeshData& Terrain::mesh() {
    if (builtHeights_ == heights && builtSize_ == size && builtResolution_ == resolution && builtColor_ == color)
        return mesh_;
    mesh_ = makeTerrain(heights, resolution, size);
    // A gentle tint by height keeps flat grass from looking like plastic.
    float top = std::max(mesh_.bounds.max.y, 1e-3f);
    for (auto& v : mesh_.vertices) {
        // Vertices at height 0 keep 0.9 of the colour and the highest ones keep all of it.
        float k = 0.9f + 0.1f * clamp01(v.position.y / top);
        v.r = static_cast<uint8_t>(std::clamp(color.r * k * 255.0f, 0.0f, 255.0f));
        v.g = static_cast<uint8_t>(std::clamp(color.g * k * 255.0f, 0.0f, 255.0f));
        v.b = static_cast<uint8_t>(std::clamp(color.b * k * 255.0f, 0.0f, 255.0f));
    }
    builtHeights_ = heights;
    builtSize_ = size;
    builtResolution_ = resolution;
    builtColor_ = color;
    return mesh_;
}

}  // namespace bb
