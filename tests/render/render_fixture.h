// A running engine with an offscreen renderer, and helpers to read what it drew
// (header only: each test folder builds from its *_test.cpp files alone).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/particles/particle_module.h"
#include "platform/render/renderer.h"
#include "support/engine_fixture.h"

namespace bb {
// Colours print as #RRGGBB in failure messages.
inline std::ostream& operator<<(std::ostream& o, const Color& c) {
    // Clamps first, so a colour outside 0..1 still prints two digits a channel, then rounds to
    // nearest: 0.5 gives 127.5 + 0.5 = 128, printed as 80.
    auto h = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", h(c.r), h(c.g), h(c.b));
    return o << buf;
}
}  // namespace bb

namespace bb::test {

// Rows run from the top, four bytes a pixel with no padding, so rgba holds width * height * 4
// bytes once a frame is read.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Pixel at (x, y) from the top left.
    Color at(int x, int y) const;
    // Share of the pixels in the rectangle (top-left pixels) close to c.
    float share(Color c, int x0, int y0, int x1, int y1, float tolerance = 0.12f) const;
    // Centre of the pixels close to c, or (-1, -1) when there are none.
    Vec2 centroid(Color c, float tolerance = 0.12f) const;
};

// Declared ahead because the Picture methods below use it.
inline bool near(Color a, Color b, float tolerance);


// The constructor sets up modules and an empty scene; a test then adds camera, light and shapes,
// and calls draw() to read the result.
class RenderTest : public EngineTest {
protected:
    // Tests that use the default size give pixel positions for 320 x 180, so changing it would
    // move their samples.
    explicit RenderTest(int width = 320, int height = 180);
    ~RenderTest() override;

    Picture draw();
    // Saves the frame when BB_RENDER_PICTURES names a folder (for looking at by eye).
    void keep(const Picture& p, const std::string& name) const;

    GameObject* addCamera(Vec3 position, Vec3 lookAt, const std::string& tag = "MainCamera", float depth = 0);
    GameObject* addSun(Vec3 euler = {50, -30, 0});
    GameObject* addShape(const std::string& name, const std::string& shape, Vec3 position, Color color, Vec3 size = {1, 1, 1});

    // Both pointers are borrowed from the engine and must not be deleted here.
    Scene* scene = nullptr;
    Renderer* renderer = nullptr;
};

// ---- implementation --------------------------------------------------------------


inline Color Picture::at(int x, int y) const {
    // A point outside reads the nearest edge pixel. The picture needs at least one pixel, as clamp
    // requires its lower bound not to exceed the upper.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Widened before multiplying. At width 320, (10, 2) is pixel 650 and starts at byte 2600.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

inline bool near(Color a, Color b, float t) {
    // Each channel must be within t by itself, and alpha is ignored. With t = 0.01 a difference of
    // 2 in 255 passes and 3 fails.
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t;
}

inline float Picture::share(Color c, int x0, int y0, int x1, int y1, float t) const {
    int hit = 0, all = 0;
    // x1 and y1 are exclusive, and parts of the rectangle outside the picture are left out of the
    // total too.
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
            ++all;
            if (near(at(x, y), c, t)) ++hit;
        }
    // A rectangle wholly outside the picture gives 0 instead of dividing by zero.
    return all ? float(hit) / float(all) : 0.0f;
}

inline Vec2 Picture::centroid(Color c, float t) const {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (near(at(x, y), c, t)) {
                sx += x;
                sy += y;
                ++n;
            }
    // Pixel positions are never negative, so (-1, -1) cannot be mistaken for a real centre.
    return n ? Vec2(float(sx / n), float(sy / n)) : Vec2(-1, -1);
}

inline RenderTest::RenderTest(int width, int height) {
    RendererOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.shadowMapSize = 1024;
    engine->addModule(std::make_unique<ParticleModule>());
    renderer = engine->addModule(std::make_unique<Renderer>(*engine, o));
    scene = &engine->newScene("RenderTest");
}

inline RenderTest::~RenderTest() = default;

inline Picture RenderTest::draw() {
    Picture p;
    // An EXPECT, since ASSERT macros return without a value and cannot be used in a function
    // returning a Picture. After a failed read the test carries on with whatever p holds.
    EXPECT_TRUE(renderer->readFrame(p.rgba, p.width, p.height));
    return p;
}

inline void RenderTest::keep(const Picture& p, const std::string& name) const {
    const char* dirName = std::getenv("BB_RENDER_PICTURES");
    // Does nothing when the variable is unset or blank, or when the picture has no pixels.
    if (!dirName || !*dirName || p.rgba.empty()) return;
    writePng(std::string(dirName) + "/" + name + ".png", p.width, p.height, p.rgba.data());
}

inline GameObject* RenderTest::addCamera(Vec3 position, Vec3 lookAt, const std::string& tag, float depth) {
    GameObject* g = scene->createObject("Camera");
    g->setTag(tag);
    g->transform().setPosition(position);
    // Must follow setPosition, because the direction to the target depends on where the camera
    // stands.
    g->transform().lookAt(lookAt);
    g->addComponent<Camera>()->depth = depth;
    return g;
}

inline GameObject* RenderTest::addSun(Vec3 euler) {
    GameObject* g = scene->createObject("Sun");
    g->transform().setEulerAngles(euler);
    g->addComponent<Light>();
    return g;
}

inline GameObject* RenderTest::addShape(const std::string& name, const std::string& shape, Vec3 position, Color color, Vec3 size) {
    GameObject* g = scene->createObject(name);
    g->transform().setPosition(position);
    auto* mr = g->addComponent<MeshRenderer>();
    // Plain field writes are enough: MeshRenderer compares its fields when the mesh is next asked
    // for.
    mr->shape = shape;
    mr->color = color;
    mr->size = size;
    return g;
}

}  // namespace bb::test
