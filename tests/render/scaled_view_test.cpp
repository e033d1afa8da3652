// The 3D view drawn smaller and stretched to the window: things stay where the camera
// says they are, insets keep their corner, the HUD stays sharp; headless runs and
// pictures are drawn at full size.
#include <gtest/gtest.h>

#include "platform/draw2d.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

const Color kRed = Color::hex(0xD9534F);
const Color kBlue = Color::hex(0x219EBC);
const Color kBlack = Color::hex(0x000000);
const Color kWhite = Color::hex(0xFFFFFF);

class ScaledView : public RenderTest {
protected:
    ScaledView() : RenderTest(640, 360) {
        GameObject* g = addCamera({0, 2, -6}, {0, 0.5f, 0});
        cam = g->getComponent<Camera>();
        cam->useSky = false;
        cam->backgroundColor = kBlack;
        box = addShape("Box", "box", {1.5f, 0.5f, 0}, kRed);
        auto* mr = box->getComponent<MeshRenderer>();
        mr->shader = "Unlit/Color";  // flat: every pixel red or black
        mr->occlusion = false;
        // Text-like HUD: one-pixel stripes, black and white, at the top left.
        hud.addRect({16, 16, 64, 24}, kBlack);
        for (int i = 0; i < 32; ++i) hud.addRect({16.0f + 2 * i, 16, 1, 24}, kWhite);
    }

    Picture drawWithHud() {
        renderer->submitOverlay(hud, 0);
        return draw();
    }

    // Pixels that are neither background nor the box: the blur of a stretched view.
    static int blended(const Picture& p) {
        int n = 0;
        for (int y = 60; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (!near(p.at(x, y), kBlack, 0.03f) && !near(p.at(x, y), kRed, 0.03f)) ++n;
        return n;
    }

    static bool stripesSharp(const Picture& p) {
        for (int y = 18; y < 38; ++y)
            for (int i = 0; i < 64; ++i)
                if (!near(p.at(16 + i, y), i % 2 ? kBlack : kWhite, 0.02f)) return false;
        return true;
    }

    Camera* cam = nullptr;
    GameObject* box = nullptr;
    DrawList2D hud;
};

TEST_F(ScaledView, ASmallerViewKeepsThingsInPlaceAndTheHudSharp) {
    Picture full = drawWithHud();
    EXPECT_FLOAT_EQ(renderer->lastFrame().renderScale, 1.0f);
    EXPECT_EQ(blended(full), 0) << "a full-size view has hard edges";

    renderer->forceRenderScale(0.6f);
    Picture small = drawWithHud();
    keep(small, "scaled_view_60");
    EXPECT_FLOAT_EQ(renderer->lastFrame().renderScale, 0.6f);
    ASSERT_EQ(small.width, 640) << "pictures are window-sized whatever the scale";
    EXPECT_GT(blended(small), 20) << "the view was drawn smaller and stretched";

    // Where the camera puts the box (window pixels from the bottom left) is where it is.
    Vec3 sp = cam->worldToScreenPoint(box->transform().position());
    Vec2 at = small.centroid(kRed, 0.03f);
    EXPECT_NEAR(at.x, sp.x, 2.0f);
    EXPECT_NEAR(at.y, 360 - sp.y, 2.0f);
    Vec2 before = full.centroid(kRed, 0.03f);
    EXPECT_NEAR(at.x, before.x, 1.5f);
    EXPECT_NEAR(at.y, before.y, 1.5f);
    Ray r = cam->screenPointToRay(Vec2(sp));
    float along = glm::dot(box->transform().position() - r.origin, r.direction);
    EXPECT_LT(glm::length(r.getPoint(along) - box->transform().position()), 0.01f) << "a tap there reaches it";

    EXPECT_TRUE(stripesSharp(full));
    EXPECT_TRUE(stripesSharp(small)) << "the HUD is drawn at window size, over the stretched view";
}

TEST_F(ScaledView, AnInsetKeepsItsCornerAtASmallerScale) {
    GameObject* m = addCamera({0, 20, 0}, {0, 0, 0}, "Untagged", 1);
    Camera* map = m->getComponent<Camera>();
    map->rect = {0.75f, 0, 0.25f, 0.25f};
    map->useSky = false;
    map->backgroundColor = kBlue;
    renderer->forceRenderScale(0.7f);
    Picture p = draw();
    keep(p, "scaled_view_inset");
    // The inset spans x 480..640 and y 270..360 (from the top), softened at its rim.
    EXPECT_GT(p.share(kBlue, 484, 274, 636, 356, 0.03f), 0.8f);
    EXPECT_EQ(p.share(kBlue, 0, 0, 476, 360, 0.1f), 0.0f);
    EXPECT_EQ(p.share(kBlue, 480, 0, 640, 266, 0.1f), 0.0f);
}

TEST_F(ScaledView, HeadlessRunsDrawAtFullSizeUnlessPinned) {
    EXPECT_FLOAT_EQ(renderer->renderScale(), 1.0f);
    renderer->setDrawEveryFrame(true);
    step(3);
    EXPECT_FLOAT_EQ(renderer->lastFrame().renderScale, 1.0f);
    renderer->forceRenderScale(0.5f);
    step();
    EXPECT_FLOAT_EQ(renderer->lastFrame().renderScale, 0.5f);
    renderer->forceRenderScale(0);
    step();
    EXPECT_FLOAT_EQ(renderer->lastFrame().renderScale, 1.0f);
    EXPECT_FLOAT_EQ(renderer->renderScale(), 1.0f);
}

// A windowed run whose options hold the scale below 1 draws its frames smaller, and
// still takes pictures at full size.
using ScaledWindow = EngineTest;

TEST_F(ScaledWindow, FramesFollowTheScaleAndPicturesAreFullSize) {
    RendererOptions o;
    o.width = 320;
    o.height = 180;
    o.minRenderScale = o.maxRenderScale = 0.7f;
    auto* r = engine->addModule(std::make_unique<Renderer>(*engine, o));
    ASSERT_TRUE(r->ok());
    Scene& s = engine->newScene("Window");
    GameObject* g = s.createObject("Camera");
    g->setTag("MainCamera");
    g->addComponent<Camera>();
    EXPECT_FLOAT_EQ(r->renderScale(), 0.7f);
    step();
    EXPECT_FLOAT_EQ(r->lastFrame().renderScale, 0.7f);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(r->readFrame(px, w, h));
    EXPECT_FLOAT_EQ(r->lastFrame().renderScale, 1.0f);
    EXPECT_EQ(w, 320);
    step();
    EXPECT_FLOAT_EQ(r->lastFrame().renderScale, 0.7f) << "the picture changes nothing after it";
}

}  // namespace
}  // namespace bb::test
