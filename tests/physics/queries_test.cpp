// Ray casts, taps on the screen, sphere overlaps and mesh colliders.
#include <cmath>

#include "physics/physics_fixture.h"
#include "platform/camera/screen_pick.h"
#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/triangles.h"

namespace bb::test {
namespace {

// These tests put colliders into the physics world and check what its queries report: which object
// comes first, how far away it is, which way the surface faces, and when nothing should be found.
// Two parameterised suites run tables of rays, one against a fixed row of boxes and one against a
// single shape at the origin. The later tests cover moved colliders, bodies with child colliders,
// screen taps, overlaps and colliders built from triangles. Transforms changed after a collider
// exists reach the queries through a step or syncTransforms, so those tests run one before they
// cast.
class RayTest : public PhysicsTest {
protected:
    // Along +z from the origin: a wall on layer 8 at z 5, a trigger at z 3, a crate on
    // layer 0 at z 10, a box on Ignore Raycast at z 2.
    void SetUp() override {
        // Boxes are placed by their centres, so each near face lies half a depth closer: the wall
        // at 5 - 0.5 = 4.5, the trigger at 2.5, the crate at 9.5 and the hidden box at 2 - 0.25 =
        // 1.75. The creation order differs from the order along the ray, so a result sorted by
        // creation would show.
        wall = box("Wall", {0, 0, 5}, {4, 4, 1});
        wall->setLayer(8);
        trigger = box("Volume", {0, 0, 3}, {4, 4, 1}, true);
        crate = box("Crate", {0, 0, 10}, {1, 1, 1});
        hidden = box("Hidden", {0, 0, 2}, {4, 4, 0.5f});
        hidden->setLayer(Layers::IgnoreRaycast);
    }
    GameObject *wall = nullptr, *trigger = nullptr, *crate = nullptr, *hidden = nullptr;
};

// One ray from the origin along +z. The mask has one bit per layer, and distance is not read when
// expected is null.
struct RayCase {
    const char* name;
    int mask;
    QueryTriggerInteraction triggers;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
};

class RayCaseTest : public RayTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayCaseTest, FirstHitAlongTheRay) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    bool got = world->raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
        EXPECT_FALSE(got) << c.name << " hit " << (got ? hit.gameObject->name() : "");
        return;
    }
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(hit.gameObject->name(), c.expected) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    // The ray starts at z 0 with a unit direction, so the hit point's z equals the distance. The
    // normal faces back along the ray because the near face is the one struck.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
}

// The cases peel the row from the front. UseGlobal stops at the trigger at 2.5, Ignore passes
// through it to the wall at 4.5, and clearing bit 8 of the mask also drops the wall, leaving the
// crate at 9.5. The short ray ends at 4.0, half a unit before the wall, and the trigger it crosses
// does not count. An empty mask finds nothing even when triggers are included.
INSTANTIATE_TEST_SUITE_P(
    Rays, RayCaseTest,
    ::testing::Values(RayCase{"default hits the trigger", Layers::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal,
                              kInfinity, "Volume", 2.5f},
                      RayCase{"ignoring triggers reaches the wall", Layers::DefaultRaycastLayers,
                              QueryTriggerInteraction::Ignore, kInfinity, "Wall", 4.5f},
                      RayCase{"all layers sees Ignore Raycast", Layers::AllLayers, QueryTriggerInteraction::UseGlobal,
                              kInfinity, "Hidden", 1.75f},
                      RayCase{"mask without the wall's layer", ~(1 << 8) & Layers::DefaultRaycastLayers,
                              QueryTriggerInteraction::Ignore, kInfinity, "Crate", 9.5f},
                      RayCase{"only the wall's layer", 1 << 8, QueryTriggerInteraction::Collide, kInfinity, "Wall", 4.5f},
                      RayCase{"too short", Layers::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, 4.0f, nullptr, 0},
                      RayCase{"empty mask", 0, QueryTriggerInteraction::Collide, kInfinity, nullptr, 0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so "only
        // the wall's layer" becomes "only_the_wall_s_layer". The names must also stay unique after
        // this replacement.
        std::string n = info.param.name;
        for (auto& ch : n)
            if (ch == ' ' || ch == '\'') ch = '_';
        return n;
    });

// Each simple shape is hit where geometry says, from any side; a ray that starts
// inside a shape does not hit it.
struct ShapeRayCase {
    const char* name;
    int shape;  // 0 box, 1 sphere, 2 capsule, 3 controller
    // The capsule's long axis: 0 is x, 1 is y and 2 is z. The other shapes do not read it.
    int direction;
    Vec3 euler;
    Vec3 origin, dir;
    float distance;  // < 0: no hit
    // Left at zero for a miss, where the test returns before reading it.
    Vec3 normal;
};

class ShapeRayTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeRayCase> {};

TEST_P(ShapeRayTest, HitsTheSurface) {
    const ShapeRayCase& c = GetParam();
    GameObject* g = object("Shape", {0, 0, 0});
    // The turn comes before the collider is added, and nothing steps the world before the cast.
    // The query must therefore find a collider made in this same frame, already turned.
    g->transform().setEulerAngles(c.euler);
    if (c.shape == 0) g->addComponent<BoxCollider>()->size = {2, 4, 6};
    if (c.shape == 1) g->addComponent<SphereCollider>()->radius = 1.5f;
    if (c.shape == 2) {
        auto* cap = g->addComponent<CapsuleCollider>();
        cap->radius = 0.5f;
        // The height is the whole length, caps included: the ends lie at 1.5 from the centre and
        // the straight part reaches 1.5 - 0.5 = 1.
        cap->height = 3;
        cap->direction = c.direction;
    }
    // Keeps its default size; the table's 9.5 from a start at 10 expects a radius of 0.5.
    if (c.shape == 3) g->addComponent<CharacterController>();
    RaycastHit hit;
    bool got = world->raycast(c.origin, c.dir, hit);
    if (c.distance < 0) {
        EXPECT_FALSE(got) << c.name;
        return;
    }
    ASSERT_TRUE(got) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f) << c.name;
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f) << c.name;
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f) << c.name;
}

// Rays that start 10 away should travel 10 minus the shape's half extent. The box of {2, 4, 6}
// gives 10 - 2 = 8 from above and 10 - 3 = 7 from its end; a quarter turn about y swings that long
// side onto x, so box_turned expects 7 as well. The capsule ray at 0.9 still meets the straight
// side, hence a level normal, while the one at 1.9 passes above the end at 1.5. The sphere is
// missed at 1.6 because its radius is 1.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRayTest,
    ::testing::Values(
        ShapeRayCase{"box_top", 0, 1, {0, 0, 0}, {0, 10, 0}, {0, -1, 0}, 8, {0, 1, 0}},
        ShapeRayCase{"box_end", 0, 1, {0, 0, 0}, {0, 0, -10}, {0, 0, 1}, 7, {0, 0, -1}},
        ShapeRayCase{"box_turned", 0, 1, {0, 90, 0}, {-10, 0, 0}, {1, 0, 0}, 7, {-1, 0, 0}},
        ShapeRayCase{"box_from_inside", 0, 1, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, -1, {0, 0, 0}},
        ShapeRayCase{"sphere", 1, 1, {0, 0, 0}, {10, 0, 0}, {-1, 0, 0}, 8.5f, {1, 0, 0}},
        ShapeRayCase{"sphere_miss", 1, 1, {0, 0, 0}, {10, 1.6f, 0}, {-1, 0, 0}, -1, {0, 0, 0}},
        ShapeRayCase{"capsule_y_side", 2, 1, {0, 0, 0}, {10, 0.9f, 0}, {-1, 0, 0}, 9.5f, {1, 0, 0}},
        ShapeRayCase{"capsule_y_cap", 2, 1, {0, 0, 0}, {0, 10, 0}, {0, -1, 0}, 8.5f, {0, 1, 0}},
        ShapeRayCase{"capsule_x_cap", 2, 0, {0, 0, 0}, {10, 0, 0}, {-1, 0, 0}, 8.5f, {1, 0, 0}},
        ShapeRayCase{"capsule_z_side", 2, 2, {0, 0, 0}, {0, 10, 1}, {0, -1, 0}, 9.5f, {0, 1, 0}},
        ShapeRayCase{"capsule_past_the_end", 2, 1, {0, 0, 0}, {10, 1.9f, 0}, {-1, 0, 0}, -1, {0, 0, 0}},
        ShapeRayCase{"controller", 3, 1, {0, 0, 0}, {0, 0, 10}, {0, 0, -1}, 9.5f, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RayTest, RaycastAllListsEveryColliderNearestFirst) {
    auto hits = world->raycastAll({0, 0, 0}, {0, 0, 1}, kInfinity, Layers::AllLayers);
    // Stops the test here on a wrong count, since the lines below index the list.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].gameObject, hidden);
    EXPECT_EQ(hits[1].gameObject, trigger);
    EXPECT_EQ(hits[2].gameObject, wall);
    EXPECT_EQ(hits[3].gameObject, crate);
}

TEST_F(RayTest, RaysSeeScenerySameFrameAfterASyncAndMissBadInput) {
    RaycastHit hit;
    // Moves the crate behind the origin, where no other collider stands, so a hit along -z can
    // only come from its new place.
    crate->transform().setPosition({0, 0, -10});
    // Hands the changed transform to the physics without running a step.
    world->syncTransforms();
    EXPECT_TRUE(world->raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject, crate);
    EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction";
    EXPECT_FALSE(world->raycast({NAN, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, hit, -1));
    // The direction need not be of unit length.
    ASSERT_TRUE(world->raycast({0, 0, 0}, {0, 0, 7}, hit, kInfinity, Layers::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
    // The distance is in world units and not in multiples of the direction given: 4.5 to the wall,
    // where a direction of length 7 left unscaled would give about 0.64.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(RayTest, ABodysChildColliderIsReportedItselfWithItsBody) {
    GameObject* car = object("Car", {10, 0, 0});
    auto* rb = car->addComponent<Rigidbody>();
    // Kinematic, so gravity does not move the car during the step and the distances stay exact.
    rb->isKinematic = true;
    car->addComponent<BoxCollider>()->size = {2, 1, 2};
    // The position is in world space although the object has a parent: the ray down at x 10 must
    // meet the roof, whose top is at y 2.5.
    GameObject* roof = object("Roof", {10, 2, 0}, car);
    roof->addComponent<BoxCollider>()->size = {1, 1, 1};
    roof->setLayer(9);
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world->raycast({10, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, roof);
    EXPECT_EQ(hit.rigidbody, rb);
    // Leaving out layer 9 lets the ray pass through the roof to the body's own box, whose top is
    // at 0.5: 10 - 0.5 = 9.5.
    ASSERT_TRUE(world->raycast({10, 10, 0}, {0, -1, 0}, hit, kInfinity, ~(1 << 9)));
    EXPECT_EQ(hit.gameObject, car);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(RayTest, APartMovedOnABodyIsFoundWhereItIsNow) {
    GameObject* car = object("Car", {10, 0, 0});
    car->addComponent<Rigidbody>()->isKinematic = true;
    GameObject* door = object("Door", {11, 0, 0}, car);
    door->addComponent<BoxCollider>();
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world->raycast({11, 10, 0}, {0, -1, 0}, hit));
    // Local to the car at x 10, so the door is now at {11, 0, 3} in the world.
    door->transform().setLocalPosition({1, 0, 3});  // swung open
    steps(1);
    // The car has no collider of its own, so a hit here could only be the door at its old place.
    EXPECT_FALSE(world->raycast({11, 10, 0}, {0, -1, 0}, hit));
    ASSERT_TRUE(world->raycast({11, 10, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, door);
}

TEST_F(PhysicsTest, AScreenTapPicksWhatTheMainCameraSeesUnderIt) {
    engine->input().setScreenSize({1280, 720});
    GameObject* cam = object("Main Camera", {0, 0, -10});
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<Camera>();
    GameObject* board = box("Board", {0, 0, 0}, {2, 2, 0.2f});
    steps(1);
    EXPECT_EQ(objectAtScreenPoint(*engine, {640, 360}), board);
    EXPECT_EQ(objectAtScreenPoint(*engine, {5, 5}), nullptr) << "beside the board";
    EXPECT_EQ(objectAtScreenPoint(*engine, {-40, 360}), nullptr) << "outside the window";
    // Drawn in the right half only: its centre moves there, and the left half is not its view.
    camera->rect = {0.5f, 0, 0.5f, 1};
    // The view now spans x 640 to 1280, so its centre is 640 + 320 = 960. Half the height is 360
    // whichever way y is counted.
    EXPECT_EQ(objectAtScreenPoint(*engine, {960, 360}), board);
    EXPECT_EQ(objectAtScreenPoint(*engine, {320, 360}), nullptr);
    cam->setTag("Untagged");
    // Both the tag and the component are taken away, so neither is left to make this the main
    // camera.
    camera->setEnabled(false);
    EXPECT_EQ(objectAtScreenPoint(*engine, {960, 360}), nullptr) << "no main camera";
}

TEST_F(PhysicsTest, OverlapSphereFindsWhatItTouches) {
    GameObject* near = box("Near", {2, 0, 0}, {1, 1, 1});
    box("Far", {10, 0, 0}, {1, 1, 1});
    GameObject* player = object("Player", {-2, 0, 0});
    player->addComponent<CharacterController>();
    player->setTag("Player");
    // Its near face at z 1.5 is within the radius of 2, so only being inactive keeps it out of the
    // result.
    GameObject* hiddenVolume = box("HiddenVolume", {0, 0, 2}, {1, 1, 1}, true);
    hiddenVolume->setActive(false);
    // Touching is enough. The box's near face is at x 1.5 and the controller's side at -1.5,
    // although both centres lie right at the radius. A radius of 1.4 falls short of both. The box
    // was made first and is expected first.
    auto found = world->overlapSphere({0, 0, 0}, 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[0]->gameObject(), near);
    EXPECT_EQ(&found[1]->gameObject(), player);
    EXPECT_EQ(world->overlapSphere({0, 0, 0}, 1.4f).size(), 0u);
    EXPECT_EQ(world->overlapSphere({0, 0, 0}, 2, 1 << 5).size(), 0u);
    EXPECT_TRUE(world->overlapSphere({0, 0, 0}, NAN).empty());
}

TEST_F(PhysicsTest, AMeshColliderUsesTheRenderersTriangles) {
    GameObject* ramp = object("Ramp", {0, 0, 0});
    auto* mr = ramp->addComponent<MeshRenderer>();
    mr->shape = "plane";
    mr->size = {10, 0, 10};
    ramp->transform().setEulerAngles({0, 0, 30});
    ramp->addComponent<MeshCollider>();
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world->raycast({1, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, ramp);
    // The plane turns about z through the origin, so above x 1 its height is tan 30°, about 0.577,
    // and the upward part of its normal is cos 30°, about 0.866.
    EXPECT_NEAR(hit.point.y, std::tan(30 * kDeg2Rad) * 1, 1e-3f);
    EXPECT_NEAR(hit.normal.y, std::cos(30 * kDeg2Rad), 1e-3f);
    // Without a mesh to take the triangles from, it says so and takes no part.
    LogCapture log;
    // Made after the log capture starts, so the message is caught whether it comes when the
    // collider is added or in the step.
    GameObject* bare = object("Bare", {20, 0, 0});
    bare->addComponent<MeshCollider>();
    steps(1);
    EXPECT_TRUE(log.contains("MeshCollider on \"Bare\": no MeshRenderer or Terrain with triangles on the object; it takes no part"));
    EXPECT_FALSE(world->raycast({20, 10, 0}, {0, -1, 0}, hit));
}

// Physics knows no renderer: any component that offers triangles gives them.
class Wedge : public Component, public TriangleSource {
public:
    // The leading field moves the position away from the start of the element and makes the stride
    // larger than a Vec3. A reader that assumes tightly packed positions would get wrong corners.
    struct Point {
        float tag;  // something before the position, as a drawn vertex has after it
        Vec3 position;
    };
    std::vector<Point> points{{0, {-2, 0, -2}}, {0, {2, 0, -2}}, {0, {0, 0, 2}}};
    // In this order the cross product of the two edges from the first corner points up: (2, 0, 4)
    // x (4, 0, 0) = (0, 16, 0), toward the rays cast from above.
    std::vector<uint32_t> order{0, 2, 1};
    Vec3 offset{0, 1, 0};
    // The view borrows the vectors and copies nothing. Its pointers hold only until points or
    // order is resized, and points must not be empty.
    TriangleView triangles() override {
        TriangleView t;
        // Starts at the first position and not at the first Point, so each stride leads from one
        // position to the next.
        t.positions = reinterpret_cast<const unsigned char*>(&points[0].position);
        t.stride = sizeof(Point);
        t.vertexCount = points.size();
        t.indices = order.data();
        t.indexCount = order.size();
        t.offset = offset;
        return t;
    }
};

TEST_F(PhysicsTest, AMeshColliderTakesTheTrianglesOfAnyShapeTheObjectOffers) {
    GameObject* g = object("Wedge", {5, 0, 0});
    auto* wedge = g->addComponent<Wedge>();
    g->addComponent<MeshCollider>();
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world->raycast({5, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, g);
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);  // lifted by the shape's offset
    // The triangle's tip is at z 2, so z 3 lies beyond it.
    EXPECT_FALSE(world->raycast({5, 10, 3}, {0, -1, 0}, hit)) << "outside the triangle";
    // A collider made again reads the shape as it is now.
    wedge->points.push_back({0, {0, 0, 6}});
    // Swaps the tip at z 2 for the new one at z 6, which brings z 3 inside, and keeps the upward
    // winding. The push above may also have moved the storage, so an earlier view must not be used
    // again.
    wedge->order = {0, 3, 1};
    // Turning the collider off and on makes it anew; the change to the vectors alone does not tell
    // it anything.
    g->getComponent<MeshCollider>()->setEnabled(false);
    g->getComponent<MeshCollider>()->setEnabled(true);
    steps(1);
    EXPECT_TRUE(world->raycast({5, 10, 3}, {0, -1, 0}, hit));
}

}  // namespace
}  // namespace bb::test
