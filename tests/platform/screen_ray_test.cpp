// The one screen-point ray: where it starts and points, and where there is none.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace bb {
namespace {

// A camera 10 units behind the origin at height 2, looking along +z (its right is -x).
const Mat4 kView = glm::lookAt(Vec3(0, 2, -10), Vec3(0, 2, 0), Vec3(0, 1, 0));
// The near plane is 0.3 in front of a camera at z = -10, which is why the cases expect rays from
// the centre to start at z = -9.7. The aspect matches the 1280 by 720 window, so the 30 degree
// half field falls exactly on the top and bottom edges.
const Mat4 kPerspective = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f) * kView;
// Five units either side of the camera's height of 2, so the top edge of the window lies at y = 7.
const Mat4 kOrthographic = glm::ortho(-16.0f / 9.0f * 5, 16.0f / 9.0f * 5, -5.0f, 5.0f, 0.3f, 1000.0f) * kView;
const Rect kWindow{0, 0, 1280, 720};
// Its centre is at x = 640 + 320 = 960. A conversion that forgot to subtract the viewport's left
// edge would fail the inset case.
const Rect kRightHalf{640, 0, 640, 720};

// A unit vector in the vertical plane of the view; 0 degrees gives +z, the way the camera looks.
Vec3 pitchedUp(float degrees) { return {0, std::sin(degrees * kDeg2Rad), std::cos(degrees * kDeg2Rad)}; }
// Half the horizontal field of a 60 degree vertical view at 16:9.
const float kHalfWidthDegrees = std::atan(std::tan(30 * kDeg2Rad) * 16.0f / 9.0f) * kRad2Deg;
Vec3 turnedRight(float degrees) { return {-std::sin(degrees * kDeg2Rad), 0, std::cos(degrees * kDeg2Rad)}; }

// Spoils a single element, so a check that looks only at some other part of the matrix or its
// inverse would miss it.
Mat4 withNaN() {
    Mat4 m = kPerspective;
    m[1][1] = std::nanf("");
    return m;
}

struct RayCase {
    std::string what;
    Mat4 viewProj;
    Vec2 point;
    Rect viewport;
    bool ray;                       // one is given
    // Left empty where only the direction, or only the existence of a ray, is worth pinning down.
    std::optional<Vec3> origin;     // checked when given
    std::optional<Vec3> direction;
};

// Points on the edge of the viewport, such as x = 1280 or y = 720, still give a ray; half a pixel
// beyond gives none. The matrices that give none either cannot be inverted or hold a NaN.
TEST(ScreenPointToRay, StartsOnTheNearPlaneThroughThePointOrGivesNone) {
    const std::vector<RayCase> cases = {
        {"centre", kPerspective, {640, 360}, kWindow, true, Vec3(0, 2, -9.7f), Vec3(0, 0, 1)},
        {"top edge: half the field up", kPerspective, {640, 720}, kWindow, true, std::nullopt, pitchedUp(30)},
        {"bottom edge", kPerspective, {640, 0}, kWindow, true, std::nullopt, pitchedUp(-30)},
        {"right edge", kPerspective, {1280, 360}, kWindow, true, std::nullopt, turnedRight(kHalfWidthDegrees)},
        {"corner", kPerspective, {0, 0}, kWindow, true, std::nullopt, std::nullopt},
        {"centre of an inset", kPerspective, {960, 360}, kRightHalf, true, Vec3(0, 2, -9.7f), Vec3(0, 0, 1)},
        {"orthographic centre", kOrthographic, {640, 360}, kWindow, true, Vec3(0, 2, -9.7f), Vec3(0, 0, 1)},
        {"orthographic top: parallel, higher", kOrthographic, {640, 720}, kWindow, true, Vec3(0, 7, -9.7f), Vec3(0, 0, 1)},
        {"left of the window", kPerspective, {-1, 360}, kWindow, false, std::nullopt, std::nullopt},
        {"above the window", kPerspective, {640, 720.5f}, kWindow, false, std::nullopt, std::nullopt},
        {"in the window, left of the inset", kPerspective, {320, 360}, kRightHalf, false, std::nullopt, std::nullopt},
        {"a point that is not a number", kPerspective, {std::nanf(""), 360}, kWindow, false, std::nullopt, std::nullopt},
        {"an empty viewport", kPerspective, {0, 0}, Rect{0, 0, 0, 0}, false, std::nullopt, std::nullopt},
        {"a viewport of no width", kPerspective, {0, 100}, Rect{0, 0, 0, 720}, false, std::nullopt, std::nullopt},
        {"a viewport of negative height", kPerspective, {10, -10}, Rect{0, 0, 1280, -720}, false, std::nullopt, std::nullopt},
        {"a zero matrix", Mat4(0.0f), {640, 360}, kWindow, false, std::nullopt, std::nullopt},
        {"a view flattened to a plane", glm::scale(Mat4(1.0f), Vec3(1, 1, 0)) * kView, {640, 360}, kWindow, false,
         std::nullopt, std::nullopt},
        {"a matrix with a NaN", withNaN(), {640, 360}, kWindow, false, std::nullopt, std::nullopt},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Ray> r = screenPointToRay(c.viewProj, c.point, c.viewport);
        // Fatal on purpose: the lines below read through the optional, so a mismatch must end the
        // test first.
        ASSERT_EQ(r.has_value(), c.ray);
        if (!r) continue;
        EXPECT_NEAR(glm::length(r->direction), 1, 1e-5f);
        // One infinite or NaN coordinate spoils the sum, so a single check covers all three, also
        // for cases that name no origin.
        EXPECT_TRUE(std::isfinite(r->origin.x + r->origin.y + r->origin.z));
        if (c.origin) {
            EXPECT_NEAR(r->origin.x, c.origin->x, 1e-3f);
            EXPECT_NEAR(r->origin.y, c.origin->y, 1e-3f);
            EXPECT_NEAR(r->origin.z, c.origin->z, 1e-3f);
        }
        if (c.direction) {
            EXPECT_NEAR(r->direction.x, c.direction->x, 1e-4f);
            EXPECT_NEAR(r->direction.y, c.direction->y, 1e-4f);
            EXPECT_NEAR(r->direction.z, c.direction->z, 1e-4f);
        }
    }
}

// Checks the ray without hand-worked answers: a point along it, projected with the same matrix,
// must land on the pixel it was made from.
TEST(ScreenPointToRay, ThePointItPassesThroughProjectsBackToTheScreenPoint) {
    for (const Mat4& m : {kPerspective, kOrthographic})
        for (Vec2 p : {Vec2(1, 2), Vec2(300, 650), Vec2(1279, 719), Vec2(917.5f, 33.25f)}) {
            const std::optional<Ray> r = screenPointToRay(m, p, kWindow);
            ASSERT_TRUE(r.has_value());
            // For the perspective matrix w grows with depth, so the division below matters; for
            // the orthographic one w stays 1.
            const Vec4 clip = m * Vec4(r->getPoint(25), 1);
            // Clip space runs from -1 to 1, so 0 becomes 0.5 * 1280 = 640. Neither axis is
            // flipped: y = 0 is the bottom of the window. The viewport starts at 0, so no offset
            // is added.
            EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1280, p.x, 0.05f);
            EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 720, p.y, 0.05f);
        }
}

}  // namespace
}  // namespace bb
