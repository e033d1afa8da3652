// A terrain tile: a height grid drawn from its corner at the object's position,
// spreading over size.x × size.z (size.y scales the heights, which run 0..1).
// Tiles copied from one another carry the same heights, so tiles laid side by side
// meet without seams; the neighbours a grid sets are kept for scripts to ask.
#pragma once
#include <vector>

#include "platform/object.h"
#include "platform/render/mesh.h"

namespace bb {

template <class C>
class ClassBuilder;

class Terrain final : public Component, public TriangleSource {
public:
    Vec3 size{64, 8, 64};
    int resolution = 33;            // samples per side
    std::vector<float> heights;     // resolution² values 0..1, x fastest; missing: 0
    Color color = Color::hex(0x7BC950);
    bool castShadows = false;

    static void reflect(ClassBuilder<Terrain>& c);

    Vec3 terrainSize() const { return size; }
    // Height in world units above the tile's origin at a world point (bilinear).
    float sampleHeight(Vec3 world) const;
    void setNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Terrain* leftNeighbor() const { return left_.get(); }
    Terrain* topNeighbor() const { return top_.get(); }
    Terrain* rightNeighbor() const { return right_.get(); }
    Terrain* bottomNeighbor() const { return bottom_.get(); }

    // The mesh in object space (corner at the origin), rebuilt when the data change.
    const MeshData& mesh();
    TriangleView triangles() override { return mesh().view(); }

private:
    MeshData mesh_;
    std::vector<float> builtHeights_;
    Vec3 builtSize_{-1, -1, -1};
    int builtResolution_ = -1;
    Color builtColor_{-1, -1, -1, -1};
    Ref<Terrain> left_, top_, right_, bottom_;
};

}  // namespace bb
