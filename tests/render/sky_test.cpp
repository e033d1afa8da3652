// The sky's gradient, pixel by pixel, against the look it is meant to have: pale at
// the horizon, rising steeply into the top colour, a touch darker haze below.
#include <gtest/gtest.h>

#include "platform/assets.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

// The gradient as designed, for a view direction.
Vec3 designedSky(Vec3 dir, Vec3 top, Vec3 horizon) {
    float up = std::clamp(dir.y, 0.0f, 1.0f);
    Vec3 c = glm::mix(horizon, top, std::pow(up, 0.55f));
    return glm::mix(c, horizon * 0.94f, std::clamp(-dir.y * 4.0f, 0.0f, 1.0f));
}

struct SkyView {
    const char* name;
    Vec3 euler;      // pitch (down), yaw, roll; degrees
    float fov;
    const char* sky;  // material
    bool orthographic = false;
};

struct SkyError {
    int worst = 0;        // largest channel difference, in 8-bit steps
    double mean = 0;      // mean channel difference
    int worstX = 0, worstY = 0;
};

class SkyPicture : public RenderTest, public ::testing::WithParamInterface<SkyView> {
protected:
    SkyPicture() : RenderTest(640, 360) {}

    SkyError compare(const Picture& p, const Camera& cam, Vec3 top, Vec3 horizon) const {
        Mat4 inv = glm::inverse(cam.projectionMatrix() * cam.viewMatrix());
        Vec3 eye = cam.transform().position();
        SkyError e;
        double sum = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                Vec2 ndc{(x + 0.5f) / p.width * 2 - 1, 1 - (y + 0.5f) / p.height * 2};
                Vec4 far = inv * Vec4(ndc, 1, 1);
                Vec3 want = designedSky(glm::normalize(Vec3(far) / far.w - eye), top, horizon);
                Color got = p.at(x, y);
                for (int k = 0; k < 3; ++k) {
                    int d = std::abs(int(std::lround(want[k] * 255)) - int(std::lround((&got.r)[k] * 255)));
                    sum += d;
                    if (d > e.worst) e = {d, 0, x, y};
                }
            }
        e.mean = sum / (3.0 * p.width * p.height);
        return e;
    }
};

TEST_P(SkyPicture, FollowsTheDesignedGradientWithoutBandsOrKinks) {
    const SkyView& v = GetParam();
    GameObject* g = scene->createObject("Camera");
    g->setTag("MainCamera");
    g->transform().setPosition({3, 1.5f, -2});
    g->transform().setEulerAngles(v.euler);
    Camera* cam = g->addComponent<Camera>();
    cam->fieldOfView = v.fov;
    cam->orthographic = v.orthographic;
    auto sky = Assets::get().load<Material>(v.sky);
    ASSERT_TRUE(sky);
    RenderSettings::setSkybox(*engine, sky);
    Picture p = draw();
    keep(p, std::string("sky_") + v.name);
    SkyError e = compare(p, *cam, {sky->topColor.r, sky->topColor.g, sky->topColor.b},
                         {sky->horizonColor.r, sky->horizonColor.g, sky->horizonColor.b});
    // Within rounding of the exact gradient (a band or a kink shows as several steps).
    EXPECT_LE(e.worst, 2) << "at (" << e.worstX << ", " << e.worstY << ")";
    EXPECT_LT(e.mean, 0.25);
}

const SkyView kSkyViews[] = {
    {"level", {0, 0, 0}, 60, "Sky"},
    {"looking_up", {-35, 20, 0}, 60, "Sky"},
    {"looking_down", {25, -40, 0}, 60, "Sky"},  // the horizon near the top edge
    {"rolled", {-10, 0, 25}, 60, "Sky"},
    {"zenith", {-85, 0, 0}, 60, "Sky"},
    {"wide_night", {-15, 90, 0}, 100, "SkyNight"},
    {"desert_tilted", {5, 200, -12}, 45, "SkyDesert"},
    {"orthographic", {-30, 0, 0}, 60, "Sky", true},
};
INSTANTIATE_TEST_SUITE_P(Views, SkyPicture, ::testing::ValuesIn(kSkyViews),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bb::test
