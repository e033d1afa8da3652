// A drawn shape: a procedural primitive (or a mesh made in code) with a material.
//
// The primitive is built from the fields the first time it is drawn and again
// whenever a shape field changes. Static renderers (field "static") are merged with
// the other static renderers of their material when the scene first draws: they
// must not move afterwards (hiding or showing them is fine).
#pragma once
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace bb {

template <class C>
class ClassBuilder;

class MeshRenderer final : public Component, public TriangleSource {
public:
    // ---- designer fields -----------------------------------------------------------
    // "box", "roundedBox", "cylinder", "cone", "sphere", "capsule", "plane", or
    // "custom" for a mesh given with setMesh.
    std::string shape = "box";
    Vec3 size{1, 1, 1};             // the shape's bounding size (diameters for round ones)
    Vec3 offset{0, 0, 0};           // the shape's centre from the object's origin
    float bevel = 0.08f;            // rounded box edge radius
    int segments = 0;               // around round shapes; 0: the shape's default
    Color color;                    // multiplies the vertex colours; alpha multiplies opacity
    std::string shader = "Standard";
    AssetRef<Texture> texture;
    float opacity = 1;              // below 1 draws transparent (animatable)
    bool castShadows = true;        // (a plane never casts: nothing of it rises above itself)
    bool receiveShadows = true;
    bool isStatic = false;          // "static" in scene files
    bool occlusion = true;          // fake ambient occlusion near the floor (for shapes standing at y = 0)

    static void reflect(ClassBuilder<MeshRenderer>& c);

    // ---- code --------------------------------------------------------------------------
    // Uses this mesh instead of a primitive (shape becomes "custom").
    void setMesh(MeshData mesh);
    // The mesh in object space, built on demand from the fields (vertex colours white
    // apart from the fake occlusion; colour and opacity are applied when drawn).
    // Renderers with the same shape fields share one.
    const MeshData& mesh();
    TriangleView triangles() override { return mesh().view(offset); }
    // Meshes of shapes alive now, shared or not (for measurements and tests).
    static size_t sharedShapeCount();
    // Object-to-world matrix including the offset.
    Mat4 meshToWorld() const;
    Bounds worldBounds();
    // The shader named by the field; "Standard" when the name is unknown.
    const Shader& resolvedShader();
    void setMaterial(const Material& m);
    bool castsShadows() const { return castShadows && shape != "plane"; }
    bool transparent() { return opacity < 0.999f || color.a < 0.999f || resolvedShader().blend != BlendMode::Opaque; }

    // Renderer-side bookkeeping of static batches.
    uint64_t batchStamp = 0;

private:
    struct Key {
        std::string shape;
        Vec3 size{0, 0, 0};
        float bevel = -1;
        int segments = -1;
        bool occlusion = false;
        bool operator==(const Key&) const = default;
    };
    // Shared by every renderer of the same shape: a school has rows of equal desks.
    std::shared_ptr<const MeshData> mesh_;
    Key built_;
    bool hasMesh_ = false;
    std::string shaderName_;
    const Shader* shader_ = nullptr;
};

}  // namespace bb
