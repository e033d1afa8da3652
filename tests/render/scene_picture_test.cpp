// Pictures of small scenes: what must be where, not pixel for pixel.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/render/line_renderer.h"
#include "platform/particles/particle_system.h"
#include "platform/render/render_settings.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

// With unlit drawing, the same constant serves as the colour given to an object and as the colour
// looked for in the picture, with a small tolerance.
const Color kRed = Color::hex(0xD9534F);
const Color kBlue = Color::hex(0x219EBC);
const Color kGreen = Color::hex(0x52B788);

// Tests here ask two things of a picture: is the right colour there, and is it in the right place.
// addFlat makes the colour predictable by taking lighting and occlusion out of it, and onPicture
// makes the place predictable by asking the camera itself, so no test has to work out a projection
// by hand.
class ScenePicture : public RenderTest {
protected:
    // Flat colour, so that what is drawn can be compared with what was asked for.
    GameObject* addFlat(const std::string& name, const std::string& shape, Vec3 pos, Color c, Vec3 size = {1, 1, 1}) {
        GameObject* g = addShape(name, shape, pos, c, size);
        MeshRenderer* mr = g->getComponent<MeshRenderer>();
        mr->shader = "Unlit/Color";
        mr->occlusion = false;
        return g;
    }
    // Where the camera shows a world point, in picture pixels from the top left.
    Vec2 onPicture(Camera& cam, Vec3 world) {
        Vec3 s = cam.worldToScreenPoint(world);
        // Screen points count y upwards from the bottom while picture rows count down from the
        // top, hence the flip: in a view 180 high, a screen y of 150 is row 30.
        return {s.x, cam.screenSize().y - s.y};
    }
};

TEST_F(ScenePicture, ColouredObjectsAppearWhereTheCameraProjectsThem) {
    Camera* cam = addCamera({0, 1, -6}, {0, 0.5f, 0})->getComponent<Camera>();
    addFlat("Red", "box", {-2, 0.5f, 0}, kRed);
    addFlat("Blue", "sphere", {2, 0.5f, 0}, kBlue);
    Picture p = draw();
    keep(p, "placement");
    Vec2 red = p.centroid(kRed, 0.02f), blue = p.centroid(kBlue, 0.02f);
    // A centroid with a negative x stands for no matching pixel. These checks stop the test there,
    // since the distances below would otherwise be measured from a place that means nothing.
    ASSERT_GE(red.x, 0) << "no red box drawn";
    ASSERT_GE(blue.x, 0) << "no blue sphere drawn";
    // The centroid is the middle of the pixels that show, which perspective and the visible side
    // faces pull a little away from the projected centre of the object, so a few pixels are
    // allowed.
    EXPECT_LT(glm::length(red - onPicture(*cam, {-2, 0.5f, 0})), 4.0f);
    EXPECT_LT(glm::length(blue - onPicture(*cam, {2, 0.5f, 0})), 4.0f);
    EXPECT_LT(red.x, p.width / 2.0f);
    EXPECT_GT(blue.x, p.width / 2.0f);
}

// The two cameras look at separate boxes 30 units apart, so the colour of the middle pixel alone
// tells which of them drew the frame. The second has the higher depth from the start but is
// disabled for the first picture, which shows that depth counts for nothing until the camera is
// enabled.
TEST_F(ScenePicture, AnEnabledCameraOfHigherDepthTakesOverTheView) {
    addCamera({0, 1, -6}, {0, 0.5f, 0}, "MainCamera", 0);
    GameObject* cut = addCamera({30, 1, -6}, {30, 0.5f, 0}, "Untagged", 1);
    Camera* cutCam = cut->getComponent<Camera>();
    cutCam->setEnabled(false);
    addFlat("Red", "box", {0, 0.5f, 0}, kRed, {2, 2, 2});
    addFlat("Blue", "box", {30, 0.5f, 0}, kBlue, {2, 2, 2});
    const int cx = 160, cy = 90;

    Picture a = draw();
    EXPECT_TRUE(near(a.at(cx, cy), kRed, 0.02f));
    cutCam->setEnabled(true);
    Picture b = draw();
    keep(b, "camera_switch");
    EXPECT_TRUE(near(b.at(cx, cy), kBlue, 0.02f)) << "the cut-scene camera draws";
    // This takes the camera out by deactivating its object, with the component itself still
    // enabled: the other way a cut-scene can end. The view has to fall back to the main camera
    // just the same.
    cut->setActive(false);
    Picture c = draw();
    EXPECT_TRUE(near(c.at(cx, cy), kRed, 0.02f)) << "back to the main camera";
}

TEST_F(ScenePicture, AnInsetCameraDrawsIntoItsCornerOverTheMainView) {
    addCamera({0, 1, -6}, {0, 0.5f, 0}, "MainCamera", 0);
    addFlat("Red", "box", {0, 0.5f, 0}, kRed, {3, 3, 3});
    // A top-down orthographic map of another place, in the top right quarter.
    GameObject* map = addCamera({50, 20, 0}, {50, 0, 0.001f}, "Untagged", 5);
    Camera* mapCam = map->getComponent<Camera>();
    // The rect is in fractions of the view with y counted from the bottom, so 0.75 to 1 both ways
    // is the top right corner. In a 320 by 180 picture that is x 240 to 320 and rows 0 to 45, with
    // its middle at (280, 22).
    mapCam->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    mapCam->orthographic = true;
    mapCam->orthographicSize = 3;
    mapCam->useSky = false;
    mapCam->backgroundColor = Color::hex(0x000000);
    addFlat("Blue", "box", {50, 0, 0}, kBlue, {2, 0.2f, 2});
    Picture p = draw();
    keep(p, "inset");
    EXPECT_TRUE(near(p.at(160, 90), kRed, 0.02f)) << "the main view";
    EXPECT_TRUE(near(p.at(280, 22), kBlue, 0.02f)) << "the map's middle: " << p.at(280, 22);
    // Three pixels inside the inset's corner at (240, 0), well clear of the blue box in its
    // middle. The next check looks five pixels to the left of the inset's edge, where the main
    // view must show through.
    EXPECT_TRUE(near(p.at(243, 3), Color::hex(0x000000), 0.02f)) << "the map's own background: " << p.at(243, 3);
    EXPECT_FALSE(near(p.at(235, 22), Color::hex(0x000000), 0.05f)) << "nothing of the map outside its rect";
}

TEST_F(ScenePicture, SkyFadesToTheHorizonAndCanBeSwappedOrReplacedByAColour) {
    GameObject* camObj = addCamera({0, 1, 0}, {0, 1, 10});
    Camera* cam = camObj->getComponent<Camera>();
    Picture day = draw();
    // The camera looks level, so the horizon falls at half the height, row 90. Row 89 is the last
    // one above it and row 0 is as high as this view reaches.
    Color top = day.at(160, 0), horizon = day.at(160, 89);
    EXPECT_GT(top.b - top.r, 0.2f) << "a blue sky above";
    EXPECT_TRUE(near(horizon, Color::hex(0xE6F6FF), 0.06f)) << "pale at the horizon";

    RenderSettings::setSkybox(*engine, Assets::get().load<Material>("SkyNight"));
    Picture night = draw();
    keep(night, "sky_night");
    EXPECT_LT(night.at(160, 0).r + night.at(160, 0).g, 0.35f);

    // The night skybox is still set at this point, so the flat green also shows that useSky
    // decides whether a skybox is drawn, not whether there is one.
    cam->useSky = false;
    cam->backgroundColor = kGreen;
    Picture flat = draw();
    EXPECT_TRUE(near(flat.at(10, 10), kGreen, 0.01f));
}

TEST_F(ScenePicture, TheSunLightsAndShadowsAndSwitchesOff) {
    addCamera({0, 6, -6}, {0, 0, 0});
    GameObject* sun = addSun({60, 20, 0});
    addShape("Floor", "box", {0, -0.05f, 0}, Color::hex(0xF7F7F7), {12, 0.1f, 12});
    // A slab floating above the floor: its shadow falls on the floor below it.
    addShape("Slab", "box", {0, 2, 0}, kRed, {2, 0.2f, 2});
    Camera* cam = Camera::main(*engine);
    Vec3 dir = sun->getComponent<Light>()->direction();
    // Follows the sunlight from the slab's centre, 2 units up, down to the floor. Each unit along
    // dir drops by -dir.y, so dividing 2 by that gives the length needed: with dir.y at -0.8 it is
    // 2.5, and 2.5 times 0.8 is the full drop of 2. The sun must point downwards, or the division
    // gives a point on the wrong side or none at all.
    Vec3 shadowAt = Vec3(0, 2, 0) + dir * (2.0f / -dir.y);  // where the slab's centre falls on y = 0
    Vec2 inShadow = onPicture(*cam, shadowAt), open = onPicture(*cam, {-4, 0, -3});

    Picture lit = draw();
    keep(lit, "sun_shadow");
    // The floor is nearly white, so its red channel alone can stand for brightness. Both samples
    // lie on the same floor and differ just in whether the slab is between them and the sun.
    float shaded = lit.at(int(inShadow.x), int(inShadow.y)).r, sunny = lit.at(int(open.x), int(open.y)).r;
    EXPECT_LT(shaded, sunny - 0.12f) << "the slab's shadow darkens the floor";

    // With the sun off, two things must follow: the open spot gets darker, and the two spots
    // become equally bright. A shadow still drawn from the last frame would pass the first check
    // and fail the second.
    sun->getComponent<Light>()->setEnabled(false);
    Picture dark = draw();
    EXPECT_LT(dark.at(int(open.x), int(open.y)).r, sunny - 0.05f) << "without the sun only the ambient light remains";
    EXPECT_NEAR(dark.at(int(inShadow.x), int(inShadow.y)).r, dark.at(int(open.x), int(open.y)).r, 0.03f)
        << "and no shadow";
}

// Each way a shape is drawn (textured or not, receiving shadows or not, opaque or see
// through) has its own build of the shape program: each keeps its picture.
TEST_F(ScenePicture, TexturesShadowsAndOpacityShowInEveryCombination) {
    addCamera({0, 6, -6}, {0, 0, 0});
    GameObject* sun = addSun({60, 20, 0});
    auto halves = std::make_shared<Texture>();  // left half red, right half blue
    // Two texels are stretched over the whole floor. Smoothing would turn them into a wide blend
    // of red and blue, while unsmoothed they keep a hard border in the middle, so that a sample on
    // either side has one clear colour.
    halves->width = 2, halves->height = 1, halves->smooth = false;
    halves->rgba = {0xD9, 0x53, 0x4F, 255, 0x21, 0x9E, 0xBC, 255};
    struct Case {
        const char* name;
        bool textured, receives;
        float opacity;
    };
    // The receiving cases that are opaque must show the shadow and those that do not receive must
    // show none. The see-through ones receive too, but how dark a shadow looks on them is left
    // open, so they are held to the colour checks alone.
    const Case cases[] = {{"plain", false, true, 1}, {"textured", true, true, 1}, {"unshadowed", false, false, 1},
                          {"textured unshadowed", true, false, 1}, {"see-through", false, true, 0.5f},
                          {"textured see-through", true, true, 0.5f}};
    Camera* cam = Camera::main(*engine);
    Vec3 dir = sun->getComponent<Light>()->direction();
    Vec3 shadowAt = Vec3(0, 2, 0) + dir * (2.0f / -dir.y);
    // In the open beside the shadow, on the same half of the texture.
    Vec2 inShadow = onPicture(*cam, shadowAt), open = onPicture(*cam, shadowAt + Vec3(0, 0, -2.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* floor = addShape("Floor", "plane", {0, 0, 0}, Color::hex(0xFFFFFF), {12, 1, 12});
        GameObject* slab = addShape("Slab", "box", {0, 2, 0}, Color::hex(0x888888), {2, 0.2f, 2});
        MeshRenderer* mr = floor->getComponent<MeshRenderer>();
        if (c.textured) mr->texture = {"halves", halves};
        mr->receiveShadows = c.receives;
        mr->opacity = c.opacity;
        mr->occlusion = false;
        Picture p = draw();
        auto light = [&](Vec2 at) {
            Color k = p.at(int(at.x), int(at.y));
            return (k.r + k.g + k.b) / 3;
        };
        float shaded = light(inShadow), sunny = light(open);
        if (c.receives && c.opacity == 1) {
            // The limit is a share of the sunny value rather than a fixed step, because the
            // textured floor is darker than the white one and the same shadow takes less from it
            // in absolute terms.
            EXPECT_LT(shaded, sunny * 0.8f) << "the slab's shadow shows";
        }
        if (!c.receives) {
            EXPECT_NEAR(shaded, sunny, 0.03f) << "no shadow";
        }
        // Low in the picture, near its left and right edges: one sample for each half of the
        // texture. The checks compare red with blue inside one pixel, so they hold however
        // brightly the floor is lit.
        Color left = p.at(20, 150), right = p.at(300, 150);
        if (c.textured) {
            EXPECT_GT(left.r, left.b + 0.15f) << "the left half is red";
            EXPECT_GT(right.b, right.r + 0.15f) << "the right half is blue";
        } else {
            EXPECT_NEAR(left.r, left.b, 0.12f) << "a white floor stays grey";
        }
        // The next case puts a new floor and slab in the same places, so this pair must be gone
        // first or the two would overlap in the picture. The step gives the engine a frame to
        // finish the removal.
        engine->destroy(floor);
        engine->destroy(slab);
        step();
    }
}

// Seen from close by, a shadow's soft edge is a smooth ramp from shade to sun: the
// lookup is worked out at full precision, so no texel-sized dither or noise shows.
TEST_F(ScenePicture, AShadowsSoftEdgeRampsSmoothlyFromShadeToSun) {
    GameObject* sun = addSun({60, 20, 0});
    GameObject* floor = addShape("Floor", "plane", {0, 0, 0}, Color::hex(0xFFFFFF), {12, 1, 12});
    floor->getComponent<MeshRenderer>()->occlusion = false;
    addShape("Slab", "box", {0, 2, 0}, Color::hex(0x888888), {2, 0.2f, 2});
    // Just above where the slab's right edge falls on the floor, looking down at it.
    Vec3 dir = sun->getComponent<Light>()->direction();
    // The slab is 2 wide and centred on x = 0, so its right edge is at x = 1. That point is
    // carried down to y = 0 along the sunlight, as for a shadow's centre.
    Vec3 edge = Vec3(1, 2, 0) + dir * (2.0f / -dir.y);
    GameObject* camObj = addCamera(edge + Vec3(0, 1.2f, -0.25f), edge);
    Camera* cam = camObj->getComponent<Camera>();
    Picture p = draw();
    keep(p, "shadow_edge");
    auto light = [&](int x, int y) {
        Color k = p.at(x, y);
        return (k.r + k.g + k.b) / 3;
    };
    // Along a line across the edge: through the shade beside it, then the sun.
    Vec2 from = onPicture(*cam, edge + Vec3(-0.4f, 0, 0)), to = onPicture(*cam, edge + Vec3(0.4f, 0, 0));
    // This gives 201 samples, both ends included. Neighbouring samples may fall on the same pixel,
    // which does no harm: equal values are not a step backwards.
    const int n = 200;
    std::vector<float> across;
    for (int i = 0; i <= n; ++i) {
        Vec2 a = glm::mix(from, to, float(i) / n);
        across.push_back(light(int(a.x), int(a.y)));
    }
    EXPECT_LT(across.front(), across.back() - 0.12f) << "shade on one side, sun on the other";
    // Large enough to forgive a drop of one 8-bit level and too small for two: from 120 to 119
    // passes, from 120 to 118 counts as going backwards.
    const float step = 1.5f / 255;  // 8-bit rounding of a smooth ramp, no more
    int backwards = 0;
    for (int i = 1; i <= n; ++i) backwards += across[i] < across[i - 1] - step ? 1 : 0;
    EXPECT_EQ(backwards, 0) << "from shade to sun the light never drops back";
    int soft = 0;
    // Counts the samples clearly between the two ends, at least 0.02 away from each. A hard edge
    // would leave hardly any; more than 200 / 20 = 10 are asked for.
    for (float v : across) soft += v > across.front() + 0.02f && v < across.back() - 0.02f ? 1 : 0;
    EXPECT_GT(soft, n / 20) << "the edge is soft: a ramp, not a step";
    // Pixel-sized noise: a pixel far from the mean of its neighbours (at half precision
    // about 3 % of this picture's pixels are).
    int noisy = 0;
    // The outermost rows and columns are left out so that each pixel tested has a neighbour on all
    // four sides.
    for (int y = 1; y + 1 < p.height; ++y)
        for (int x = 1; x + 1 < p.width; ++x) {
            float v = light(x, y);
            // On an even ramp a pixel equals the mean of its two neighbours however steep the ramp
            // is, so the soft edge itself is not taken for noise: 100, 104, 108 differs by 0,
            // while 100, 108, 100 differs by 8 and counts. Rows and columns are both tried, and a
            // pixel failing in both counts once.
            if (std::abs(v - (light(x - 1, y) + light(x + 1, y)) / 2) > 3.0f / 255 ||
                std::abs(v - (light(x, y - 1) + light(x, y + 1)) / 2) > 3.0f / 255)
                ++noisy;
        }
    // For a 320 by 180 picture the limit is 57600 / 200 = 288 pixels, or half a percent.
    EXPECT_LT(noisy, p.width * p.height / 200) << "no dither along the edge";
}

TEST_F(ScenePicture, StaticShapesCastShadowsThatFollowThemWhenShownOrHidden) {
    GameObject* camObj = addCamera({0, 6, -6}, {0, 0, 0});
    addSun({60, 20, 0});
    addShape("Floor", "box", {0, -0.05f, 0}, Color::hex(0xF7F7F7), {12, 0.1f, 12})->getComponent<MeshRenderer>()->isStatic = true;
    GameObject* slab = addShape("Slab", "box", {0, 2, 0}, kRed, {2, 0.2f, 2});
    slab->getComponent<MeshRenderer>()->isStatic = true;
    Camera* cam = camObj->getComponent<Camera>();
    Vec3 dir = Light::sun(*engine)->direction();
    Vec3 shadowAt = Vec3(0, 2, 0) + dir * (2.0f / -dir.y);
    // How much darker the shaded spot is than the open one, so about 0 means no shadow. Both spots
    // are fixed in the world and projected again on each call, because the camera moves between
    // the pictures and the same pixels would no longer show them.
    auto shade = [&](const Picture& p) {
        Vec2 in = onPicture(*cam, shadowAt), out = onPicture(*cam, {-4, 0, -3});
        return p.at(int(out.x), int(out.y)).r - p.at(int(in.x), int(in.y)).r;
    };
    EXPECT_GT(shade(draw()), 0.12f) << "a static slab shadows the floor";
    camObj->transform().translate({0.05f, 0, 0}, Space::World);  // a small move keeps the cached shadow
    EXPECT_GT(shade(draw()), 0.12f);
    // A shadow kept from earlier frames must not outlive the thing that cast it: the camera has
    // not moved since the last picture, so hiding the slab has to be reason enough to draw the
    // shadow again.
    slab->setActive(false);
    EXPECT_LT(shade(draw()), 0.03f) << "hidden, it leaves no shadow";
    // The slab returns and the camera moves before the same picture, so the last check needs both
    // changes to be taken in together.
    slab->setActive(true);
    camObj->transform().translate({3, 0, 0}, Space::World);  // far enough for the shadow box to move
    EXPECT_GT(shade(draw()), 0.12f);
}

TEST_F(ScenePicture, OpacityBlendsOverWhatIsBehindAndZeroHides) {
    addCamera({0, 0, -5}, {0, 0, 0});
    addFlat("Back", "box", {0, 0, 2}, kRed, {8, 8, 0.1f});
    GameObject* veil = addFlat("Veil", "box", {0, 0, 0}, Color::hex(0xFFFFFF), {8, 8, 0.1f});
    MeshRenderer* mr = veil->getComponent<MeshRenderer>();
    mr->opacity = 0.5f;
    Picture half = draw();
    Color c = half.at(160, 90);
    // Half white over red is the plain average of the stored colour values. For red that is (217 +
    // 255) / 2 = 236, about 0.93, and the other two channels follow in the same way.
    Color mix{(kRed.r + 1) / 2, (kRed.g + 1) / 2, (kRed.b + 1) / 2, 1};
    EXPECT_TRUE(near(c, mix, 0.04f)) << c.r << " " << c.g << " " << c.b;
    mr->opacity = 0;
    Picture none = draw();
    keep(none, "opacity_zero");
    EXPECT_TRUE(near(none.at(160, 90), kRed, 0.02f)) << none.at(160, 90);
}

TEST_F(ScenePicture, LinesAndParticlesShow) {
    Camera* night = addCamera({0, 1, -6}, {0, 1, 0})->getComponent<Camera>();
    night->useSky = false;
    night->backgroundColor = Color::hex(0x000000);  // so that the fire's glow shows
    GameObject* l = scene->createObject("Line");
    auto* line = l->addComponent<LineRenderer>();
    line->setPositions({{-3, 0, 0}, {3, 0, 0}});
    line->setWidth(0.3f, 0.3f);
    line->setColors(kGreen, kGreen);
    GameObject* fire = scene->createObject("Fire");
    fire->transform().setPosition({0, 1.5f, 0});
    auto* ps = fire->addComponent<ParticleSystem>();
    ps->preset = "fire";
    ps->play();
    // The particle system needs some frames to give off particles and let them rise before there
    // is a glow to photograph.
    step(20);
    EXPECT_GT(ps->particleCount(), 5u);
    Picture p = draw();
    keep(p, "line_particles");
    Camera* cam = Camera::main(*engine);
    // Halfway along the right arm of the line, away from the fire at x = 0, so that its glow does
    // not tint the green being checked.
    Vec2 mid = onPicture(*cam, {1.5f, 0, 0});
    EXPECT_TRUE(near(p.at(int(mid.x), int(mid.y)), kGreen, 0.05f));
    // The brightest pixel just over the emitter (where each flame is differs from run to run).
    Vec2 flame = onPicture(*cam, {0, 1.8f, 0});
    // Starts from black, so if no flame is drawn against the black background the red stays at 0
    // and the checks below fail. The search covers 25 by 25 pixels.
    Color f{0, 0, 0, 1};
    for (int y = int(flame.y) - 12; y <= int(flame.y) + 12; ++y)
        for (int x = int(flame.x) - 12; x <= int(flame.x) + 12; ++x)
            if (p.at(x, y).r > f.r) f = p.at(x, y);
    EXPECT_GT(f.r, 0.5f) << "a glow over the emitter: " << f;
    EXPECT_GT(f.r, f.b + 0.1f) << "a warm glow: " << f;
}

TEST_F(ScenePicture, DesignersBuildShapesInSceneFiles) {
    writeScene("Shapes", R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -5],
       "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "useSky": false, "backgroundColor": "#000000"}}]},
      {"name": "Crate", "components": [{"type": "MeshRenderer",
        "fields": {"shape": "roundedBox", "size": [2, 2, 2], "color": "#D9534F", "shader": "Unlit/Color", "occlusion": false}}]},
      {"name": "Odd", "position": [30, 0, 0], "components": [{"type": "MeshRenderer", "fields": {"shape": "blob"}}]}
    ]})");
    ASSERT_TRUE(engine->loadSceneNow("Shapes"));
    LogCapture log;
    Picture p = draw();
    keep(p, "scene_file");
    EXPECT_TRUE(near(p.at(160, 90), kRed, 0.02f)) << p.at(160, 90);
    EXPECT_TRUE(near(p.at(5, 5), Color::hex(0x000000), 0.01f)) << p.at(5, 5);
    EXPECT_TRUE(log.contains("MeshRenderer on \"Odd\": unknown shape \"blob\", drawn as a box"));
}

TEST_F(ScenePicture, AScreenshotIsAPngOfTheWholeFrame) {
    addCamera({0, 1, -6}, {0, 0.5f, 0});
    addFlat("Red", "box", {0, 0.5f, 0}, kRed);
    std::string path = dir.file("shot.png");
    // The test draws no frame beforehand, so the screenshot has to produce the picture it saves.
    ASSERT_TRUE(renderer->screenshot(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[24];
    ASSERT_EQ(std::fread(head, 1, 24, f), 24u);
    std::fclose(f);
    EXPECT_EQ(head[1], 'P');
    // PNG stores its numbers with the highest byte first. Width and height are the first two
    // fields of the header chunk, which puts them at bytes 16 and 20, so 24 bytes of the file are
    // enough to check its size.
    auto be32 = [&](int o) { return (head[o] << 24) | (head[o + 1] << 16) | (head[o + 2] << 8) | head[o + 3]; };
    EXPECT_EQ(be32(16), 320);
    EXPECT_EQ(be32(20), 180);

    LogCapture log;
    // The folder does not exist and is not expected to be created: the call must return false and
    // name the whole path in the log.
    EXPECT_FALSE(renderer->screenshot(dir.file("no/such/folder/shot.png")));
    EXPECT_TRUE(log.contains("screenshot " + dir.file("no/such/folder/shot.png") + ": cannot write the file"));
}

// ---- the look ------------------------------------------------------------------------

class LookPicture : public RenderTest {
protected:
    // Twice the usual 320 by 180 in each direction, for more detail when the picture is looked at
    // by eye.
    LookPicture() : RenderTest(640, 360) {}
};

// Kept for looking at by eye (BB_RENDER_PICTURES=folder): the art direction's palette
// in a small classroom. Checks only that lit colours stay recognisable.
TEST_F(LookPicture, ClassroomKeepsItsPalette) {
    addCamera({0, 2.6f, -6.5f}, {0, 0.8f, 0});
    addSun({45, -30, 0});
    // The floor's top is at y = 0 (centre -0.05, height 0.1). The grass lies 0.01 below it, since
    // two surfaces at the same height would flicker through each other.
    addShape("Grass", "plane", {0, -0.01f, 0}, Color::hex(0x7BC950), {80, 1, 80});
    addShape("Floor", "box", {0, -0.05f, 2}, Color::hex(0xC98D52), {10, 0.1f, 8});
    addShape("Wall", "roundedBox", {0, 1.5f, 6}, Color::hex(0xFFF1D6), {10, 3, 0.3f});
    addShape("Trim", "roundedBox", {0, 0.15f, 5.8f}, Color::hex(0xD9534F), {10, 0.3f, 0.1f});
    addShape("Board", "roundedBox", {0, 1.7f, 5.8f}, Color::hex(0xF7F7F7), {3, 1.4f, 0.08f});
    // The frame's front is at z = 5.83 - 0.03 = 5.80 and the board's at 5.8 - 0.04 = 5.76, so the
    // larger frame shows as a rim around the board instead of covering it. The sample on the board
    // below uses that 5.76; keep them together if either is moved.
    addShape("Frame", "roundedBox", {0, 1.7f, 5.83f}, Color::hex(0xB0B8C0), {3.2f, 1.6f, 0.06f});
    for (int i = -1; i <= 1; ++i) {
        addShape("Desk", "roundedBox", {i * 2.2f, 0.35f, 2.5f}, Color::hex(0xE0A45E), {1.2f, 0.7f, 0.7f});
        addShape("Chair", "roundedBox", {i * 2.2f, 0.25f, 1.6f}, Color::hex(0x4FA3E0), {0.5f, 0.5f, 0.5f});
    }
    addShape("Body", "capsule", {0, 0.45f, 0}, Color::hex(0xFFB703), {0.55f, 0.8f, 0.55f});
    addShape("Head", "sphere", {0, 1.0f, 0}, Color::hex(0xF1C27D), {0.55f, 0.55f, 0.55f});
    addShape("EyeL", "sphere", {-0.1f, 1.03f, -0.25f}, Color::hex(0x2B2D42), {0.09f, 0.12f, 0.06f});
    addShape("EyeR", "sphere", {0.1f, 1.03f, -0.25f}, Color::hex(0x2B2D42), {0.09f, 0.12f, 0.06f});
    addShape("Hair", "sphere", {0, 1.15f, 0.05f}, Color::hex(0x5A3825), {0.6f, 0.4f, 0.6f});
    addShape("Tree", "cone", {-4, 1.5f, -2}, Color::hex(0x52B788), {1.6f, 2.2f, 1.6f});
    addShape("Trunk", "cylinder", {-4, 0.3f, -2}, Color::hex(0x8B5A2B), {0.3f, 0.6f, 0.3f});
    Picture p = draw();
    keep(p, "classroom");
    Camera* cam = Camera::main(*engine);
    auto at = [&](Vec3 w) {
        Vec3 s = cam->worldToScreenPoint(w);
        return p.at(int(s.x), int(p.height - s.y));
    };
    // Sun and ambient light shift the colours, so the tolerance is wide here, and the other two
    // checks compare channels with each other instead of with the colour asked for.
    EXPECT_TRUE(near(at({0, 1.5f, 5.76f}), Color::hex(0xF7F7F7), 0.25f)) << "the white board reads white: " << at({0, 1.5f, 5.76f});
    // The floor begins at z = -2, so this point in front of it lies on the grass.
    Color grass = at({5, 0, -3});
    EXPECT_GT(grass.g, grass.r + 0.1f) << "grass reads green";
    Color body = at({0, 0.5f, -0.27f});
    EXPECT_GT(body.r, body.b + 0.3f) << "the yellow shirt reads warm";
}

}  // namespace
}  // namespace bb::test

namespace bb::test {
namespace {

// Copies the effect templates into the test's own assets as prefabs. This happens in the
// constructor, so they are in place before a test body asks the engine for one by name.
class EffectTemplates : public RenderTest {
protected:
    // The fixture's assets are its own; bring in the shipped effect templates.
    EffectTemplates() {
        for (const char* name : {"Smoke", "Fire", "Fireworks", "Confetti", "Sparkle", "Snowfall"}) {
            std::ifstream in(std::string(BB_SOURCE_ASSETS) + "/prefabs/" + name + ".json");
            std::stringstream text;
            // Takes over the whole file unchanged. A file that cannot be opened gives an empty
            // text and no error at this point.
            text << in.rdbuf();
            writePrefab(name, text.str());
        }
    }
};

TEST_F(EffectTemplates, OneOffEffectsPlayAndRemoveThemselvesLoopsKeepGoing) {
    addCamera({0, 1, -6}, {0, 1, 0});
    for (const char* name : {"Fire", "Fireworks", "Sparkle", "Snowfall"}) EXPECT_NE(engine->prefab(name), nullptr) << name;
    GameObject* confetti = engine->prefab("Confetti");
    GameObject* smoke = engine->prefab("Smoke");
    // These two are dereferenced below, so a missing one must end the test here. The four names
    // above are just looked up, and each missing one is reported without stopping.
    ASSERT_NE(confetti, nullptr);
    ASSERT_NE(smoke, nullptr);
    GameObject* burst = engine->instantiate(*confetti, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    GameObject* chimney = engine->instantiate(*smoke, Vec3(2, 0, 0), Quat(1, 0, 0, 0));
    // The plain pointer to the burst is of no use once the engine has removed it. The Ref turns
    // false at that point, so it can be asked whether the object still exists without touching it.
    Ref<GameObject> burstRef = burst, chimneyRef = chimney;
    step(2);
    ASSERT_TRUE(burstRef);
    EXPECT_GT(burst->getComponent<ParticleSystem>()->particleCount(), 50u) << "a burst at once";
    step(60 * 8);  // longer than the burst and its particles' lives
    EXPECT_FALSE(burstRef) << "the one-off effect is gone";
    ASSERT_TRUE(chimneyRef);
    EXPECT_TRUE(chimney->getComponent<ParticleSystem>()->isPlaying());
    EXPECT_GT(chimney->getComponent<ParticleSystem>()->particleCount(), 0u);
}

TEST_F(EffectTemplates, ParticlesStandStillWhileTimeIsStopped) {
    GameObject* g = scene->createObject("Fire");
    auto* ps = g->addComponent<ParticleSystem>();
    ps->preset = "fire";
    ps->play();
    step(10);
    std::vector<Vec3> before;
    // The positions are copied, since the particle system goes on working with its own list during
    // the steps that follow.
    for (const auto& p : ps->particles()) before.push_back(p.position);
    engine->time().setTimeScale(0);
    step(10);
    // The count must match before the loop indexes both lists. It also shows that no particle was
    // born or died during the ten steps with time stopped. The positions are then compared
    // exactly, as with no time passing there is nothing to round.
    ASSERT_EQ(ps->particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ps->particles()[i].position, before[i]);
}

}  // namespace
}  // namespace bb::test
