// Procedural primitives: closed, outward-facing, the size asked for.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/mesh.h"

namespace bb {
namespace {

// Checks the mesh builders as plain data, with no engine or renderer. One parameterised test puts
// the solid shapes through the same checks on indices, size, winding and normals; the plane and
// terrain get tests of their own, since they are open surfaces judged by grid layout and upward
// direction. The remaining tests cover operations on finished data: floor shading, appending under
// a matrix, and transforming bounds. Winding is worked out from vertex order, independently of the
// stored normals.
struct ShapeCase {
    // Also becomes the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    // A function rather than a mesh, so the building happens inside the running test.
    std::function<MeshData()> make;
    Vec3 size;  // expected bounding size
};

class Primitive : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Primitive, IsWellFormedOfItsSizeAndFacesOutward) {
    const ShapeCase& c = GetParam();
    MeshData m = c.make();
    ASSERT_FALSE(m.vertices.empty());
    // These are ASSERTs because the loop below reads indices in threes and uses them on the
    // vertices without a check.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    Vec3 size = m.bounds.max - m.bounds.min;
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(size[a], c.size[a], 1e-3f) << c.name << " axis " << a;
    Vec3 centre = m.bounds.center();
    int inward = 0, counted = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3& a = m.vertices[m.indices[t]].position;
        const Vec3& b = m.vertices[m.indices[t + 1]].position;
        const Vec3& d = m.vertices[m.indices[t + 2]].position;
        // The cross product points to the side from which a, b, d run counter-clockwise. With a =
        // (0, 0.5, 0), b = (0, 0.5, 1), d = (1, 0.5, 0) it is (0, 1, 0), up and out of a box's
        // top.
        Vec3 n = glm::cross(b - a, d - a);
        if (glm::length(n) < 1e-9f) continue;  // pole and seam slivers
        ++counted;
        // Compares that direction with the line from the centre to the triangle's middle. This
        // holds as a test of facing because the shapes are convex; a hollow shape could have
        // correct triangles with a negative result.
        if (glm::dot(n, (a + b + d) / 3.0f - centre) < -1e-6f) ++inward;
    }
    // If the size check above skipped every triangle, inward would be 0 and prove nothing.
    EXPECT_GT(counted, 0);
    EXPECT_EQ(inward, 0) << c.name << ": triangles facing inward";
    for (const MeshVertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << c.name;
}

// Round shapes take a radius, so 0.5 gives a width of 1. The last capsule asks for a height of
// 0.2, less than its two round ends need, and comes out as high as it is wide.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Primitive,
    ::testing::Values(ShapeCase{"box", [] { return makeBox({2, 1, 0.5f}); }, {2, 1, 0.5f}},
                      ShapeCase{"roundedBox", [] { return makeRoundedBox({2, 1, 0.5f}, 0.1f, 3); }, {2, 1, 0.5f}},
                      ShapeCase{"roundedBoxFullyRound", [] { return makeRoundedBox({1, 1, 1}, 0.5f, 4); }, {1, 1, 1}},
                      ShapeCase{"cylinder", [] { return makeCylinder(0.5f, 2, 12); }, {1, 2, 1}},
                      ShapeCase{"cone", [] { return makeCone(0.5f, 1, 12); }, {1, 1, 1}},
                      ShapeCase{"sphere", [] { return makeSphere(0.75f, 16, 10); }, {1.5f, 1.5f, 1.5f}},
                      ShapeCase{"capsule", [] { return makeCapsule(0.25f, 1.2f, 12, 8); }, {0.5f, 1.2f, 0.5f}},
                      ShapeCase{"capsuleShorterThanItsWidth", [] { return makeCapsule(0.5f, 0.2f, 12, 8); }, {1, 1, 1}}),
    [](const ::testing::TestParamInfo<ShapeCase>& i) { return i.param.name; });

TEST(Plane, LiesFlatFacingUp) {
    MeshData m = makePlane({4, 2}, 3);
    // Three divisions a side make 4 x 4 = 16 vertices and 9 cells of two triangles, 54 indices.
    EXPECT_EQ(m.vertices.size(), 16u);
    EXPECT_EQ(m.indices.size(), 3u * 3 * 6);
    for (const MeshVertex& v : m.vertices) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
             c = m.vertices[m.indices[t + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << t / 3;
    }
    EXPECT_NEAR(m.bounds.max.x - m.bounds.min.x, 4, 1e-5f);
    EXPECT_NEAR(m.bounds.max.z - m.bounds.min.z, 2, 1e-5f);
}

TEST(TerrainMesh, FollowsItsHeightGridFromTheCorner) {
    // A ramp rising along x: heights 0, 0.5, 1 in each row.
    std::vector<float> h = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    // Heights are fractions of size.y: the middle one, 0.5, lands at 0.5 * 4 = 2. Vertices run row
    // by row along x, so 4 is the centre and 8 the far corner.
    MeshData m = makeTerrain(h, 3, {10, 4, 6});
    ASSERT_EQ(m.vertices.size(), 9u);
    EXPECT_EQ(m.vertices[0].position, Vec3(0, 0, 0));
    EXPECT_EQ(m.vertices[8].position, Vec3(10, 4, 6));
    EXPECT_NEAR(m.vertices[4].position.y, 2, 1e-5f);
    // The slope's normal leans back against the rise.
    EXPECT_LT(m.vertices[4].normal.x, -0.1f);
    EXPECT_GT(m.vertices[4].normal.y, 0.5f);
}

TEST(TerrainMesh, MissingHeightsCountAsZero) {
    // One height for a grid of 4 x 4: vertex 0 rises to 1 * 2 = 2 and the other 15 have no entry
    // to read.
    MeshData m = makeTerrain({1}, 4, {3, 2, 3});
    ASSERT_EQ(m.vertices.size(), 16u);
    EXPECT_NEAR(m.vertices[0].position.y, 2, 1e-5f);
    EXPECT_NEAR(m.vertices[15].position.y, 0, 1e-5f);
}

TEST(FloorOcclusion, DarkensTheFootOfAShapeButNotItsTopNorAFloor) {
    MeshData box = makeBox({1, 1, 1});
    box.applyFloorOcclusion();
    for (const MeshVertex& v : box.vertices) {
        // Faces meeting at an edge have separate vertices there, so the normal tells the top face
        // from the tops of the sides.
        if (v.position.y > 0.49f && v.normal.y > 0.9f) {
            EXPECT_EQ(v.r, 255) << "the top stays bright";
        }
        if (v.position.y < -0.49f && v.normal.y == 0) {
            EXPECT_LT(v.r, 200) << "the foot of a side darkens";
        }
    }
    // A plane has no height, so its vertices are foot and top at once; they must count as
    // unshaded.
    MeshData floor = makePlane({5, 5});
    floor.applyFloorOcclusion();
    for (const MeshVertex& v : floor.vertices) EXPECT_EQ(v.r, 255);
}

TEST(MeshAppend, MovesVerticesAndTurnsNormals) {
    MeshData a = makeBox({1, 1, 1});
    MeshData merged;
    // The right-hand matrix acts first: the box turns about its own centre, then moves to x = 10,
    // ending at 10.5. The other order would swing the offset away from the x axis.
    Mat4 m = glm::translate(Mat4(1.0f), Vec3(10, 0, 0)) * glm::mat4_cast(angleAxis(90, vec3::up));
    merged.append(a, m);
    merged.append(a, Mat4(1.0f));
    EXPECT_EQ(merged.vertices.size(), 2 * a.vertices.size());
    EXPECT_EQ(merged.indices.size(), 2 * a.indices.size());
    EXPECT_EQ(merged.indices[a.indices.size()], a.indices[0] + a.vertices.size()) << "second copy's indices shifted";
    EXPECT_NEAR(merged.bounds.max.x, 10.5f, 1e-4f);
    EXPECT_NEAR(merged.bounds.min.x, -0.5f, 1e-4f);
    for (const MeshVertex& v : merged.vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
}

TEST(BoundsTransformed, CoversTheTurnedBox) {
    Bounds b{{-1, -1, -1}, {1, 1, 1}};
    Bounds t = b.transformed(glm::mat4_cast(angleAxis(45, vec3::up)));
    // A quarter of a right-angle pair: the corner at x = 1, z = 1 lies sqrt(2) from the axis, and
    // half a right angle brings it onto the x axis. Height is unchanged by a turn about up.
    EXPECT_NEAR(t.max.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(t.max.y, 1, 1e-4f);
}

}  // namespace
}  // namespace bb
