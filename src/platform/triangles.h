// The triangles of an object's shape, for what needs them besides drawing (a mesh
// collider). A drawn shape (MeshRenderer, Terrain) offers its own, so physics reads
// them without knowing the renderer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/math.h"

namespace bb {

// Borrowed from the source: valid until its shape next changes.
struct TriangleView {
    const unsigned char* positions = nullptr;  // the first vertex's position
    std::size_t stride = 0;                    // bytes from one vertex's position to the next
    std::size_t vertexCount = 0;
    const std::uint32_t* indices = nullptr;    // three per triangle
    std::size_t indexCount = 0;
    Vec3 offset{0, 0, 0};                      // where the shape sits from the object's origin

    Vec3 position(std::size_t i) const {
        Vec3 p;
        std::memcpy(&p, positions + i * stride, sizeof p);
        return p;
    }
};

// A component with a shape in object space (found with getComponent<TriangleSource>).
class TriangleSource {
public:
    // Builds the shape first when its fields changed.
    virtual TriangleView triangles() = 0;

protected:
    ~TriangleSource() = default;
};

}  // namespace bb
