// Cameras: projection between the world and the screen, and which camera is main.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// Checks projection both ways, from world to screen and from screen to ray or point, and which
// camera is taken as the main or the drawing one. No picture is drawn: the constructor sets a
// window of 1280 x 720, and the expected pixels are worked out from that size. make() places a
// camera and turns it to its target; tests then change its fields directly and the next query has
// to take the new values into account.
class CameraTest : public EngineTest {
protected:
    CameraTest() {
        scene = &engine->newScene("Cameras");
        engine->input().setScreenSize({1280, 720});
    }
    Camera* make(const std::string& name, Vec3 pos, Vec3 target, const std::string& tag = "Untagged", float depth = 0) {
        GameObject* g = scene->createObject(name);
        g->setTag(tag);
        g->transform().setPosition(pos);
        // Turned after it is placed, since the direction to the target depends on where the camera
        // stands.
        g->transform().lookAt(target);
        Camera* c = g->addComponent<Camera>();
        c->depth = depth;
        return c;
    }
    Scene* scene = nullptr;
};

TEST_F(CameraTest, APointAheadLandsAtTheCentreAndRightStaysRight) {
    Camera* c = make("Cam", {0, 0, -10}, {0, 0, 0});
    // The centre is half the window, (640, 360). The z of a screen point is the distance ahead in
    // world units, not a depth from 0 to 1: from z = -10 to the origin it is 10.
    Vec3 centre = c->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 640, 1e-2f);
    EXPECT_NEAR(centre.y, 360, 1e-2f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(c->worldToScreenPoint({1, 0, 0}).x, 640) << "world +x is screen right for a camera looking along +z";
    EXPECT_GT(c->worldToScreenPoint({0, 1, 0}).y, 360) << "screen y grows upwards (bottom-left origin)";
    EXPECT_LT(c->worldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";
}

// A camera pose and a world point to carry to the screen and back; ortho makes the same trip with
// parallel rays.
struct RayCase {
    Vec3 camPos, camTarget, world;
    bool ortho;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(CameraRoundTrip, ScreenRaysPassThroughTheProjectedPoint) {
    const RayCase& rc = GetParam();
    Camera* c = make("Cam", rc.camPos, rc.camTarget);
    c->orthographic = rc.ortho;
    Vec3 s = c->worldToScreenPoint(rc.world);
    Ray r = c->screenPointToRay(Vec2(s));
    EXPECT_NEAR(glm::length(r.direction), 1, 1e-4f);
    Vec3 toPoint = rc.world - r.origin;
    // With a unit direction, the dot product is the distance along the ray to the spot nearest the
    // point. What remains after subtracting that stretch is the sideways miss, which is why the
    // length is checked first.
    float along = glm::dot(toPoint, r.direction);
    EXPECT_GT(along, 0);
    EXPECT_LT(glm::length(toPoint - r.direction * along), 1e-2f) << "the ray misses the point";
    // s still carries its z, the distance that places the point along the ray; the ray above
    // needed only x and y.
    Vec3 back = c->screenToWorldPoint(s);
    EXPECT_LT(glm::length(back - rc.world), 1e-2f);
}

// The third pose looks almost straight down; its 0.01 in z keeps the view direction from being
// parallel to the up axis. The last one is orthographic.
INSTANTIATE_TEST_SUITE_P(Views, CameraRoundTrip,
                         ::testing::Values(RayCase{{0, 2, -6}, {0, 0.5f, 0}, {1.5f, 0.5f, 0}, false},
                                           RayCase{{3, 5, 4}, {0, 0, 0}, {-1, 0.2f, 2}, false},
                                           RayCase{{0, 20, 0.01f}, {0, 0, 0}, {4, 0, -3}, false},
                                           RayCase{{0, 10, -10}, {0, 0, 0}, {2, 1, 1}, true}));

TEST_F(CameraTest, ViewportRectScalesPixelsForAnInset) {
    Camera* c = make("Map", {0, 30, 0}, {0, 0, 0.001f});
    c->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    EXPECT_EQ(c->pixelSize(), Vec2(320, 180));
    Vec3 s = c->worldToScreenPoint({0, 0, 0});
    // The inset starts at 0.75 of the window, (960, 540), and is 320 x 180 in size, so its centre
    // lies 160 and 90 further on, at (1120, 630) in whole-window pixels.
    EXPECT_NEAR(s.x, 960 + 160, 0.5f);
    EXPECT_NEAR(s.y, 540 + 90, 0.5f);
}

TEST_F(CameraTest, AnInsetCastsRaysOnlyInsideItsViewAndPlacesPointsEverywhere) {
    Camera* c = make("Map", {0, 0, -10}, {0, 0, 0});
    c->rect = {0.5f, 0, 0.5f, 1};  // the right half of the window
    // The right half runs from x = 640 to 1280, so its middle is 960, and the ray there points
    // straight ahead.
    Ray centre = c->screenPointToRay(Vec2(960, 360));
    EXPECT_NEAR(centre.direction.z, 1, 1e-4f);
    // Rays start on the near plane, not at the camera itself.
    EXPECT_NEAR(centre.origin.z, -10 + c->nearClipPlane, 1e-3f);
    const std::optional<Ray> same = screenPointToRay(c->projectionMatrix() * c->viewMatrix(), {960, 360}, c->viewport());
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(centre.origin, same->origin) << "one ray for cameras and taps";
    EXPECT_EQ(centre.direction, same->direction);
    // The left half is not its view: a ray that goes nowhere, from the camera.
    Ray outside = c->screenPointToRay(Vec2(320, 360));
    // A zero direction marks a pixel outside the view, so a caller cannot count on unit length
    // here.
    EXPECT_EQ(outside.direction, Vec3(0));
    EXPECT_EQ(outside.origin, Vec3(0, 0, -10));
    // Placing a point at a distance still extends the view beyond its edge.
    Vec3 left = c->screenToWorldPoint({320, 360, 10});
    EXPECT_NEAR(left.z, 0, 1e-4f);
    EXPECT_NEAR(c->worldToScreenPoint(left).x, 320, 0.05f);
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraElseTheLastMainOne) {
    Camera* a = make("A", {0, 0, -5}, {0, 0, 0});
    Camera* b = make("B", {0, 0, -5}, {0, 0, 0}, "MainCamera");
    EXPECT_EQ(Camera::main(*engine), b);
    b->gameObject().setTag("Untagged");  // a cut-scene borrows the tag for a moment
    EXPECT_EQ(Camera::main(*engine), b) << "the last main camera stays main";
    a->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(*engine), a);
    // One camera is switched off by its component and the other by its object. Neither the tagged
    // one nor the remembered one may be returned then.
    a->setEnabled(false);
    b->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(*engine), nullptr);
}

TEST_F(CameraTest, TheHighestDepthDrawsAndInsetsDoNotTakeTheView) {
    Camera* low = make("Low", {0, 0, -5}, {0, 0, 0}, "MainCamera", -1);
    Camera* high = make("High", {0, 0, -5}, {0, 0, 0}, "Untagged", 5);
    Camera* inset = make("Inset", {0, 9, 0}, {0, 0, 0.01f}, "Untagged", 9);
    // The inset has the greatest depth, 9, but covers only part of the window, so the choice falls
    // between the two full views.
    inset->rect = {0.8f, 0.8f, 0.2f, 0.2f};
    EXPECT_EQ(Camera::drawing(*engine), high);
    high->setEnabled(false);
    EXPECT_EQ(Camera::drawing(*engine), low);
    std::vector<Camera*> all = Camera::allCameras(*engine);
    // High is disabled and so missing from the list, which leaves two of the three cameras.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.front(), low);
    EXPECT_EQ(all.back(), inset);
}

TEST_F(CameraTest, DegenerateSettingsStayFinite) {
    Camera* c = make("Cam", {0, 0, -5}, {0, 0, 0});
    // Each of these values upsets the projection: a zero angle has a zero tangent to divide by,
    // the clip planes are negative and in the wrong order, and an empty window has no aspect
    // ratio. Only finite numbers are asked for, not a particular place.
    c->fieldOfView = 0;
    c->nearClipPlane = -1;
    c->farClipPlane = -5;
    engine->input().setScreenSize({0, 0});
    Vec3 s = c->worldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    Ray r = c->screenPointToRay(Vec2(0, 0));
    EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.origin.z));
}

}  // namespace
}  // namespace bb::test
