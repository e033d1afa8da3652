/*
 * Builds the triangle meshes of the basic shapes and of terrain, and offers the operations on
 * finished meshes: bounds, tint, baked floor shading, a raw triangle view and merging. Round
 * shapes come from one routine that spins a profile about the Y axis, flat ends from a cap
 * routine, and boxes from six projected grids. Front faces wind counter-clockwise seen from
 * outside. Each shape ends by recomputing its bounds, which the floor shading relies on, so code
 * that moves vertices must do the same before shading.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {

constexpr float kPi = 3.14159265358979f;
// Boxes, cylinders and cones get an extra row of vertices at this height, since shading stored per
// vertex can fade only between rows.
constexpr float kFootBand = 0.35f;  // the default reach of the floor occlusion

MeshVertex vert(Vec3 p, Vec3 n, Vec2 uv) {
    MeshVertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    return v;
}

// The corners must run around the quad in order; it is split along a to c and both triangles wind
// the same way.
void quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

float smoothstep01(float e0, float e1, float x) {
    // A band of no width becomes a hard step, which also avoids dividing by zero.
    if (e1 <= e0) return x >= e1 ? 1.0f : 0.0f;
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

}  // namespace

// ---- bounds -------------------------------------------------------------------

Bounds Bounds::transformed(const Mat4& m) const {
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the corner: i = 5 takes the largest x, the smallest y and the
        // largest z. All eight are needed, as a rotation can make any of them the extreme one.
        Vec3 c{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
        // Drops w without dividing by it, so the matrix has to be affine.
        Vec3 w = Vec3(m * Vec4(c, 1));
        if (first) {
            out.min = out.max = w;
            first = false;
        } else {
            out.min = glm::min(out.min, w);
            out.max = glm::max(out.max, w);
        }
    }
    return out;
}

void Bounds::encapsulate(const Bounds& o) {
    min = glm::min(min, o.min);
    max = glm::max(max, o.max);
}

// ---- mesh data ----------------------------------------------------------------

void MeshData::recomputeBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starts from a real vertex and not from zero, or a mesh far from the origin would have bounds
    // that reach back to it.
    bounds.min = bounds.max = vertices[0].position;
    for (const auto& v : vertices) {
        bounds.min = glm::min(bounds.min, v.position);
        bounds.max = glm::max(bounds.max, v.position);
    }
}

void MeshData::tint(Color c) {
    // Adds a half to round and clamps because a factor may exceed 1: 200 times 0.5 gives 100, 200
    // times 1.5 gives 255. Tints multiply, so repeated calls add up.
    auto mul = [](uint8_t& ch, float f) { ch = static_cast<uint8_t>(std::clamp(ch * f + 0.5f, 0.0f, 255.0f)); };
    for (auto& v : vertices) {
        mul(v.r, c.r);
        mul(v.g, c.g);
        mul(v.b, c.b);
        mul(v.a, c.a);
    }
}

// Bakes the darkening into the vertex colours, so a second call darkens again. It reads the stored
// bounds, which must be up to date.
void MeshData::applyFloorOcclusion(float reach, float strength) {
    float height = bounds.max.y - bounds.min.y;
    if (vertices.empty() || height < 1e-4f) return;  // flat things are floors themselves
    // On low shapes the fade ends at half the height, so the upper half keeps its colour.
    reach = std::min(reach, height * 0.5f);
    for (auto& v : vertices) {
        float lift = smoothstep01(0.0f, reach, v.position.y - bounds.min.y);
        // With strength 0.4 a vertex at the foot has lift 0 and f = 0.6, taking 255 to 153; from
        // the reach upwards f is 1.
        float f = 1.0f - strength * (1.0f - lift);
        // Surfaces facing down lose up to 15 percent more: straight down, 0.6 becomes 0.51. Alpha
        // is left alone, so opacity does not change.
        f *= 1.0f - 0.15f * std::max(0.0f, -v.normal.y);
        v.r = static_cast<uint8_t>(v.r * f + 0.5f);
        v.g = static_cast<uint8_t>(v.g * f + 0.5f);
        v.b = static_cast<uint8_t>(v.b * f + 0.5f);
    }
}

// Copies nothing: the view points into this mesh's arrays and is valid only until they are changed
// or destroyed. The stride steps over the other vertex attributes.
TriangleView MeshData::view(Vec3 offset) const {
    TriangleView t;
    t.positions = vertices.empty() ? nullptr : reinterpret_cast<const unsigned char*>(&vertices[0].position);
    t.stride = sizeof(MeshVertex);
    t.vertexCount = vertices.size();
    t.indices = indices.data();
    t.indexCount = indices.size();
    t.offset = offset;
    return t;
}

void MeshData::append(const MeshData& other, const Mat4& m) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns the
    // direction (1, 1, 0) into (0.5, 1, 0). The matrix must be invertible.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // Grown geometrically (a batch appends hundreds of shapes), and the bounds widened by
    // the new part only.
    if (vertices.capacity() < base + other.vertices.size())
        vertices.reserve(std::max(vertices.capacity() * 2, base + other.vertices.size()));
    for (MeshVertex v : other.vertices) {
        v.position = Vec3(m * Vec4(v.position, 1));
        Vec3 n = nm * v.normal;
        float len = glm::length(n);
        // A normal of length zero cannot be normalized, so it is replaced by straight up.
        v.normal = len > 0 ? n / len : Vec3(0, 1, 0);
        // An empty mesh has no bounds worth widening, so the first vertex sets them. The test has
        // to run before the push_back below.
        if (vertices.empty()) bounds.min = bounds.max = v.position;
        bounds.min = glm::min(bounds.min, v.position);
        bounds.max = glm::max(bounds.max, v.position);
        vertices.push_back(v);
    }
    if (indices.capacity() < indices.size() + other.indices.size())
        indices.reserve(std::max(indices.capacity() * 2, indices.size() + other.indices.size()));
    // Indices of the added part shift by the number of vertices already there: with 24 present, 3
    // becomes 27.
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

// ---- primitives -----------------------------------------------------------------

MeshData makeBox(Vec3 size) { return makeRoundedBox(size, 0.0f, 1); }

// Lays a grid over each of the six faces of the full box and pulls its points onto the rounded
// surface. Faces share no vertices, so with radius 0 each keeps its own flat normal and the edges
// stay sharp.
MeshData makeRoundedBox(Vec3 size, float radius, int segments) {
    MeshData m;
    Vec3 h = glm::abs(size) * 0.5f;
    // The radius can't exceed the smallest half side: a box of 2 by 1 by 4 with radius 0.8 gets
    // 0.5. The absolute size above keeps this upper limit from going negative.
    radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    // Zero segments for a sharp box skips both band loops in axis, and with them the division by
    // segments.
    segments = radius > 0 ? std::clamp(segments, 1, 16) : 0;
    // Half size of the inner box whose surface lies exactly one radius below the rounded one.
    Vec3 inner = h - Vec3(radius);

    // Grid coordinates along one axis: the flat middle, then the rounded band whose
    // points project onto the quarter circle at even angles (a half band per face).
    auto axis = [&](float innerHalf, bool vertical) {
        std::vector<float> c;
        // Counts down so that the coordinates rise. With 2 segments the offsets are radius times
        // tan 45° = 1 and tan 22.5° = 0.414, so the outermost point lies on the edge of the full
        // box.
        for (int k = segments; k >= 1; --k) c.push_back(-(innerHalf + radius * std::tan(kPi / 4 * k / segments)));
        c.push_back(-innerHalf);
        // A row at the top of the foot band, so the floor occlusion fades within it.
        float foot = -h.y + kFootBand;
        // The margin keeps this row from falling onto a neighbouring one and making slivers. A box
        // of height 2 gets it at y = -0.65.
        if (vertical && foot > -innerHalf + 1e-3f && foot < innerHalf - 1e-3f) c.push_back(foot);
        // When the rounding uses up the whole side, both ends of the flat middle coincide and one
        // point is enough.
        if (innerHalf > 1e-6f) c.push_back(innerHalf);
        for (int k = 1; k <= segments; ++k) c.push_back(innerHalf + radius * std::tan(kPi / 4 * k / segments));
        return c;
    };

    // Each face: normal axis n and its two tangent axes; the winding is settled below.
    struct Face {
        int n, u, v;
        float sign;
    };
    const Face faces[6] = {{0, 2, 1, 1}, {0, 2, 1, -1}, {1, 0, 2, 1}, {1, 0, 2, -1}, {2, 0, 1, 1}, {2, 0, 1, -1}};
    for (const Face& f : faces) {
        // Axis 1 is Y, so only the side faces, where Y is a tangent, receive the foot row.
        std::vector<float> cu = axis(inner[f.u], f.u == 1), cv = axis(inner[f.v], f.v == 1);
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (size_t j = 0; j < cv.size(); ++j) {
            for (size_t i = 0; i < cu.size(); ++i) {
                Vec3 p{0, 0, 0};
                p[f.n] = f.sign * h[f.n];
                p[f.u] = cu[i];
                p[f.v] = cv[j];
                // The nearest point of the inner box. The offset from it gives the normal, and one
                // radius along that normal is the final position: flat in the middle, a cylinder
                // along the edges, a sphere at the corners.
                Vec3 q = glm::clamp(p, -inner, inner);
                Vec3 d = p - q;
                Vec3 nrm{0, 0, 0};
                nrm[f.n] = f.sign;
                if (radius > 0 && glm::length(d) > 1e-6f) nrm = glm::normalize(d);
                Vec3 pos = radius > 0 ? q + nrm * radius : p;
                // Texture coordinates go by grid step and not by length, so a narrow rounded step
                // takes as much of the texture as the wide middle.
                float su = cu.size() > 1 ? float(i) / float(cu.size() - 1) : 0;
                float sv = cv.size() > 1 ? float(j) / float(cv.size() - 1) : 0;
                m.vertices.push_back(vert(pos, nrm, {su, 1 - sv}));
            }
        }
        uint32_t w = static_cast<uint32_t>(cu.size());
        for (uint32_t j = 0; j + 1 < cv.size(); ++j)
            for (uint32_t i = 0; i + 1 < w; ++i) {
                uint32_t a = base + j * w + i;
                quad(m, a, a + 1, a + w + 1, a + w);
            }
    }
    // Wind every triangle to face outward (its vertices' normals are exact).
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3& a = m.vertices[m.indices[t]].position;
        const Vec3& b = m.vertices[m.indices[t + 1]].position;
        const Vec3& c = m.vertices[m.indices[t + 2]].position;
        Vec3 fn = glm::cross(b - a, c - a);
        Vec3 avgN = m.vertices[m.indices[t]].normal + m.vertices[m.indices[t + 1]].normal + m.vertices[m.indices[t + 2]].normal;
        // Swapping two corners reverses the winding. It is needed because the same index order
        // faces inward on some of the six faces.
        if (glm::dot(fn, avgN) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    m.recomputeBounds();
    return m;
}

namespace {

// A disc cap at height y facing up (+1) or down (-1).
void addCap(MeshData& m, float radius, float y, float facing, int segments) {
    // The cap has vertices of its own with a flat normal; sharing the rim with the side would
    // smooth the edge.
    uint32_t center = static_cast<uint32_t>(m.vertices.size());
    Vec3 n{0, facing, 0};
    m.vertices.push_back(vert({0, y, 0}, n, {0.5f, 0.5f}));
    // The last rim vertex repeats the first at the full turn, so the index loop needs no
    // wrap-around.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * i / segments;
        float c = std::cos(a), s = std::sin(a);
        m.vertices.push_back(vert({c * radius, y, s * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s}));
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t a = center + 1 + i, b = a + 1;
        // The angle runs from +X to +Z, which is clockwise seen from above, so the upper cap takes
        // the rim in reverse.
        if (facing > 0) m.indices.insert(m.indices.end(), {center, b, a});
        else m.indices.insert(m.indices.end(), {center, a, b});
    }
}

// Rings of a surface of revolution; profile gives (radius, y, normal radial, normal y)
// for t in 0..1 from the bottom to the top.
template <class Profile>
void addRevolution(MeshData& m, int segments, int rings, Profile profile) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float t = float(r) / rings;
        glm::vec4 p = profile(t);
        // One column more than segments: the seam is doubled so that u can end at 1 there and
        // start again at 0.
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * i / segments;
            float c = std::cos(a), s = std::sin(a);
            // The profile's normal may have any length but zero, as it is normalized here.
            Vec3 n = glm::normalize(Vec3(c * p.z, p.w, s * p.z));
            m.vertices.push_back(vert({c * p.x, p.y, s * p.x}, n, {float(i) / segments, t}));
        }
    }
    uint32_t w = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < segments; ++i) {
            uint32_t a = base + r * w + i, b = a + 1, c = a + w + 1, d = a + w;
            // Angle grows from +X towards +Z, so (a, d, c) runs counter-clockwise seen from outside.
            m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
        }
}

// The rows of a side built by addRevolution with two rings, as shares of its height:
// the foot, the top of the foot band (the floor occlusion fades within it), the top.
float footBandRow(float t, float height) {
    // A share of the height: 0.175 for height 2, which is 0.35 up, and at most one half for low
    // shapes.
    float band = std::min(kFootBand, height * 0.5f) / std::max(height, 1e-6f);
    // Two rings call this with t = 0, 0.5 and 1; the thresholds between them avoid comparing
    // floats for equality.
    return t < 0.25f ? 0.0f : (t < 0.75f ? band : 1.0f);
}

}  // namespace

MeshData makeCylinder(float radius, float height, int segments) {
    MeshData m;
    segments = std::clamp(segments, 3, 128);
    float hh = height * 0.5f;
    addRevolution(m, segments, 2, [&](float t) { return glm::vec4(radius, -hh + footBandRow(t, height) * height, 1, 0); });
    addCap(m, radius, hh, 1, segments);
    addCap(m, radius, -hh, -1, segments);
    m.recomputeBounds();
    return m;
}

MeshData makeCone(float radius, float height, int segments) {
    MeshData m;
    segments = std::clamp(segments, 3, 128);
    float hh = height * 0.5f;
    // The normal leans up by radius over height. For radius 1 and height 2 it is (1, 0.5), at
    // right angles to the side's direction (-1, 2).
    float slope = height > 0 ? radius / height : 0;
    addRevolution(m, segments, 2, [&](float t) {
        float k = footBandRow(t, height);
        // The top ring shrinks to the tip but keeps one vertex per column, so each column has its
        // own normal there. No upper cap is needed.
        return glm::vec4(radius * (1 - k), -hh + k * height, 1, slope);
    });
    addCap(m, radius, -hh, -1, segments);
    m.recomputeBounds();
    return m;
}

MeshData makeSphere(float radius, int segments, int rings) {
    MeshData m;
    segments = std::clamp(segments, 3, 128);
    rings = std::clamp(rings, 2, 128);
    addRevolution(m, segments, rings, [&](float t) {
        // Latitude from -90° at the bottom to 90° at the top; the end rings close into the poles,
        // so no caps are added.
        float phi = -kPi / 2 + t * kPi;
        return glm::vec4(radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi));
    });
    m.recomputeBounds();
    return m;
}

MeshData makeCapsule(float radius, float height, int segments, int rings) {
    MeshData m;
    segments = std::clamp(segments, 3, 128);
    // Clearing the lowest bit rounds down to even: 7 becomes 6.
    rings = std::clamp(rings, 2, 64) & ~1;  // even, so the equator splits the halves
    // A height below the diameter is raised to it, which leaves no straight part and gives a
    // sphere.
    height = std::max(height, 2 * radius);
    float half = height * 0.5f - radius;  // half the straight part
    // One revolution with a doubled equator ring: the lower half sphere shifted down,
    // the upper one shifted up, joined by the straight side.
    addRevolution(m, segments, rings + 1, [&](float t) {
        float k = t * (rings + 1);
        float phi;
        float shift;
        // With rings = 4, k runs from 0 to 5: k = 2 is the equator moved down and k = 3 the same
        // equator moved up. The step between these two is the straight side.
        if (k <= rings / 2.0f) {
            phi = -kPi / 2 + (k / rings) * kPi;
            shift = -half;
        } else {
            phi = -kPi / 2 + ((k - 1) / rings) * kPi;
            shift = half;
        }
        return glm::vec4(radius * std::cos(phi), shift + radius * std::sin(phi), std::cos(phi), std::sin(phi));
    });
    m.recomputeBounds();
    return m;
}

MeshData makePlane(Vec2 size, int subdivisions) {
    MeshData m;
    int n = std::clamp(subdivisions, 1, 256);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float u = float(i) / n, v = float(j) / n;
            // Centred on the origin and facing up; v is flipped, so the top row of a texture lies
            // at the +Z edge.
            m.vertices.push_back(vert({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, 1 - v}));
        }
    uint32_t w = static_cast<uint32_t>(n + 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            uint32_t a = j * w + i, b = a + 1, c = a + w + 1, d = a + w;
            m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
        }
    m.recomputeBounds();
    return m;
}

// Unlike makePlane this starts at the origin and extends towards +X and +Z. Heights are read row
// by row along X and scaled by size.y.
MeshData makeTerrain(const std::vector<float>& heights, int resolution, Vec3 size) {
    MeshData m;
    // At least two samples a side, as the spacing below divides by n - 1.
    int n = std::max(resolution, 2);
    auto h = [&](int i, int j) {
        i = std::clamp(i, 0, n - 1);
        j = std::clamp(j, 0, n - 1);
        size_t k = static_cast<size_t>(j) * n + i;
        // Samples missing from a short list count as height 0.
        return (k < heights.size() ? heights[k] : 0.0f) * size.y;
    };
    float dx = size.x / (n - 1), dz = size.z / (n - 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // The normal comes from the height difference of the neighbours on both sides: ground
            // rising 1 per unit of x gives (-1, 1, 0) before normalizing. The clamps in h keep
            // border lookups inside the grid.
            Vec3 nrm = glm::normalize(Vec3((h(i - 1, j) - h(i + 1, j)) / (2 * dx), 1, (h(i, j - 1) - h(i, j + 1)) / (2 * dz)));
            m.vertices.push_back(vert({i * dx, h(i, j), j * dz}, nrm, {float(i) / (n - 1), float(j) / (n - 1)}));
        }
    uint32_t w = static_cast<uint32_t>(n);
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            uint32_t a = j * w + i, b = a + 1, c = a + w + 1, d = a + w;
            m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
        }
    m.recomputeBounds();
    return m;
}

}  // namespace bb
