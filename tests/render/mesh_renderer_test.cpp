// MeshRenderer: the shape its fields describe, built once and again when they change.
#include <algorithm>

#include "platform/log.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// Checks MeshRenderer through its public fields: a test sets shape, size or bevel on a component,
// asks for mesh(), and looks at the bounds, vertex counts, colours or address of what comes back.
// No rebuild is ever requested, because mesh() itself has to notice that a field changed. Sharing
// is tested by comparing addresses, and the lifetime of shared meshes by a static count that must
// fall back once the objects are destroyed and a frame has run.
class MeshRendererTest : public EngineTest {
protected:
    MeshRendererTest() { scene = &engine->newScene("Shapes"); }
    // The object is named after its first shape, and that name stays when the shape field changes
    // later; the unknown-shape test relies on it in the message it expects.
    MeshRenderer* make(const std::string& shape, Vec3 pos, Vec3 size = {1, 1, 1}) {
        GameObject* g = scene->createObject(shape);
        g->transform().setPosition(pos);
        auto* mr = g->addComponent<MeshRenderer>();
        mr->shape = shape;
        mr->size = size;
        return mr;
    }
    // Starts from 255, so a mesh with no darkened vertex, or no vertices, reports full brightness.
    static uint8_t darkest(const MeshData& m) {
        uint8_t d = 255;
        for (const MeshVertex& v : m.vertices) d = std::min(d, v.r);
        return d;
    }
    Scene* scene = nullptr;
};

struct SizeCase {
    std::string shape;
    Vec3 size, expected;
};

// EngineTest already brings in the GoogleTest base class, so only the parameter interface is added
// here.
class ShapeSizes : public MeshRendererTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ShapeSizes, TheShapeFillsItsSize) {
    const SizeCase& c = GetParam();
    MeshRenderer* mr = make(c.shape, {0, 0, 0}, c.size);
    // Only the extent is compared, so a mesh need not be centred on its origin to pass.
    Vec3 got = mr->mesh().bounds.max - mr->mesh().bounds.min;
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], c.expected[a], 1e-3f) << c.shape << " axis " << a;
}

// Expected size equals the size field except for the plane, which is flat: {10, 1, 4} must give a
// height of 0.
INSTANTIATE_TEST_SUITE_P(Fields, ShapeSizes,
                         ::testing::Values(SizeCase{"box", {2, 1, 3}, {2, 1, 3}},
                                           SizeCase{"roundedBox", {2, 1, 3}, {2, 1, 3}},
                                           SizeCase{"sphere", {1, 2, 1}, {1, 2, 1}},
                                           SizeCase{"cylinder", {0.5f, 2, 0.5f}, {0.5f, 2, 0.5f}},
                                           SizeCase{"capsule", {0.5f, 1.2f, 0.5f}, {0.5f, 1.2f, 0.5f}},
                                           SizeCase{"cone", {1, 1, 1}, {1, 1, 1}},
                                           SizeCase{"plane", {10, 1, 4}, {10, 0, 4}}));

TEST_F(MeshRendererTest, OnlyShapesStandingOnTheGroundGetTheFloorsShade) {
    // A box of height 1 centred at y = 0.5 has its foot at 0.5 - 0.5 = 0, on the ground. The other
    // one's foot is at 1.5.
    MeshRenderer* onFloor = make("box", {0, 0.5f, 0});
    MeshRenderer* onWall = make("box", {0, 2, 5});
    EXPECT_LT(darkest(onFloor->mesh()), 220);
    EXPECT_EQ(darkest(onWall->mesh()), 255) << "a board on a wall has no floor under it";
    // The mesh has already been built with shade, so this passes only if the switch counts as a
    // change of shape.
    onFloor->occlusion = false;
    EXPECT_EQ(darkest(onFloor->mesh()), 255) << "switching it off rebuilds the shape";
}

TEST_F(MeshRendererTest, ChangingAShapeFieldRebuildsAndAnUnknownShapeIsSaidOnce) {
    MeshRenderer* mr = make("sphere", {0, 0, 0});
    size_t sphereVerts = mr->mesh().vertices.size();
    mr->segments = 32;
    EXPECT_GT(mr->mesh().vertices.size(), sphereVerts);
    LogCapture log;
    mr->shape = "blob";
    mr->mesh();
    mr->mesh();
    // The first name is the object's, kept from make(); the second is the bad shape. Two mesh()
    // calls may log it only once.
    EXPECT_EQ(log.count("MeshRenderer on \"sphere\": unknown shape \"blob\", drawn as a box"), 1u);
    // The fallback box still follows the size field, here the default of make().
    EXPECT_EQ(mr->mesh().vertices.size(), makeBox({1, 1, 1}).vertices.size());
}

TEST_F(MeshRendererTest, AMeshFromCodeStaysUntilReplaced) {
    MeshRenderer* mr = make("box", {0, 0, 0});
    MeshData tri;
    tri.vertices.resize(3);
    tri.vertices[1].position = {1, 0, 0};
    tri.vertices[2].position = {0, 1, 0};
    tri.indices = {0, 1, 2};
    mr->setMesh(tri);
    EXPECT_EQ(mr->shape, "custom");
    mr->size = {5, 5, 5};
    EXPECT_EQ(mr->mesh().vertices.size(), 3u) << "shape fields do not touch a mesh given in code";
    // The test leaves tri.bounds unset, so these bounds have to come from the positions: x from
    // vertex 1, y from vertex 2.
    EXPECT_EQ(mr->mesh().bounds.max, Vec3(1, 1, 0));
}

// Rows of equal desks hold one mesh between them; each keeps its own look.
TEST_F(MeshRendererTest, RenderersOfTheSameShapeShareOneMeshAndEachStillLooksAsItsFieldsSay) {
    MeshRenderer* deskA = make("roundedBox", {0, 0.4f, 0}, {1, 0.8f, 0.6f});
    MeshRenderer* deskB = make("roundedBox", {3, 0.4f, 0}, {1, 0.8f, 0.6f});
    MeshRenderer* shelf = make("roundedBox", {0, 2, 5}, {1, 0.8f, 0.6f});  // on a wall: no floor shade
    MeshRenderer* wide = make("roundedBox", {6, 0.4f, 0}, {2, 0.8f, 0.6f});
    EXPECT_EQ(&deskA->mesh(), &deskB->mesh());
    // Shape and size are the same, but the shelf's foot is at 2 - 0.4 = 1.6, so it cannot use the
    // desks' shaded mesh.
    EXPECT_NE(&deskA->mesh(), &shelf->mesh());
    EXPECT_LT(darkest(deskA->mesh()), 220);
    EXPECT_EQ(darkest(shelf->mesh()), 255);
    EXPECT_NE(&deskA->mesh(), &wide->mesh());
    // Mesh bounds are local: half of width 2 gives 1, although the object stands at x = 6.
    EXPECT_NEAR(wide->mesh().bounds.max.x, 1, 1e-4f);

    const size_t vertices = deskA->mesh().vertices.size();
    deskB->bevel = 0.2f;
    deskB->segments = 3;  // deskB alone changes: deskA keeps its mesh as it was
    EXPECT_NE(&deskA->mesh(), &deskB->mesh());
    EXPECT_GT(deskB->mesh().vertices.size(), vertices);
    EXPECT_EQ(deskA->mesh().vertices.size(), vertices);

    // Fields a shape does not use do not part two boxes.
    MeshRenderer* boxA = make("box", {0, 0.5f, 9});
    MeshRenderer* boxB = make("box", {2, 0.5f, 9});
    boxB->bevel = 0.3f;
    EXPECT_EQ(&boxA->mesh(), &boxB->mesh());
}

TEST_F(MeshRendererTest, ASharedMeshGoesWhenItsLastRendererGoes) {
    // The count is static and may include meshes held elsewhere, so the test compares against this
    // starting value.
    const size_t before = MeshRenderer::sharedShapeCount();
    {
        GameObject* a = scene->createObject("A");
        GameObject* b = scene->createObject("B");
        for (GameObject* g : {a, b}) {
            auto* mr = g->addComponent<MeshRenderer>();
            mr->shape = "cylinder";
            // No other test in this file uses this size, so the pair adds exactly one shared mesh.
            mr->size = {0.37f, 1.9f, 0.37f};
            mr->occlusion = false;
            mr->mesh();
        }
        EXPECT_EQ(MeshRenderer::sharedShapeCount(), before + 1);
        engine->destroy(a);
        // The count is read after a frame, which gives a destruction put off until then time to
        // happen.
        step();
        EXPECT_EQ(MeshRenderer::sharedShapeCount(), before + 1) << "B still draws it";
        engine->destroy(b);
        step();
    }
    EXPECT_EQ(MeshRenderer::sharedShapeCount(), before);
}

TEST_F(MeshRendererTest, OffsetsAndTransformsPlaceTheWorldBounds) {
    MeshRenderer* mr = make("box", {10, 0, 0}, {2, 2, 2});
    mr->offset = {0, 1, 0};
    mr->transform().setLocalScale({2, 1, 1});
    // In x, half size 1 times scale 2 gives 2 either side of 10, so 8 to 12. In y, the offset
    // lifts -1..1 to 0..2.
    Bounds b = mr->worldBounds();
    EXPECT_NEAR(b.min.x, 8, 1e-4f);
    EXPECT_NEAR(b.max.x, 12, 1e-4f);
    EXPECT_NEAR(b.min.y, 0, 1e-4f);
    EXPECT_NEAR(b.max.y, 2, 1e-4f);
}

}  // namespace
}  // namespace bb::test
