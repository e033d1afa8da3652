// Draw calls: static shapes merge per material, moving shapes stream together, and
// the count of each frame is there to read.
#include "render/render_fixture.h"

namespace bb::test {
namespace {

class Batching : public RenderTest {
protected:
    GameObject* addStatic(Vec3 pos, Color c) {
        GameObject* g = addShape("Static", "roundedBox", pos, c);
        g->getComponent<MeshRenderer>()->isStatic = true;
        return g;
    }
};

TEST_F(Batching, ALevelOfStaticShapesDrawsInAFewCalls) {
    addCamera({0, 25, -35}, {0, 0, 0});
    addSun();
    const Color colours[] = {Color::hex(0xFFF1D6), Color::hex(0xD9534F), Color::hex(0xE0A45E), Color::hex(0x4FA3E0)};
    for (int i = 0; i < 600; ++i) addStatic({float(i % 30) * 2 - 30, 0.5f, float(i / 30) * 2 - 20}, colours[i % 4]);
    addShape("Ground", "plane", {0, 0, 0}, Color::hex(0x7BC950), {80, 1, 80})->getComponent<MeshRenderer>()->isStatic = true;
    draw();
    const FrameStats& s = renderer->lastFrame();
    EXPECT_LE(s.drawCalls, 30) << "600 static shapes should merge by material and cell";
    EXPECT_GT(s.staticBatches, 0);
    EXPECT_EQ(s.dynamicObjects, 0);
    EXPECT_GT(s.triangles, 600 * 12);
}

TEST_F(Batching, MovingShapesOfOneMaterialShareOneCall) {
    addCamera({0, 10, -20}, {0, 0, 0});
    for (int i = 0; i < 200; ++i) addShape("Ball", "sphere", {float(i % 20) - 10, 0.5f, float(i / 20)}, Color::hex(0x219EBC));
    draw();
    int withoutSun = renderer->lastFrame().drawCalls;
    EXPECT_EQ(renderer->lastFrame().dynamicObjects, 200);
    EXPECT_LE(withoutSun, 2) << "sky and one call for the balls";
    addSun();
    draw();
    EXPECT_LE(renderer->lastFrame().drawCalls, withoutSun + 1) << "one more call: the shadow pass";
}

TEST_F(Batching, HidingShowingAddingAndRemovingStaticShapesRebuildsTheBatches) {
    addCamera({0, 1, -6}, {0, 0.5f, 0});
    GameObject* red = addStatic({0, 0.5f, 0}, Color::hex(0xD9534F));
    red->getComponent<MeshRenderer>()->shader = "Unlit/Color";
    red->getComponent<MeshRenderer>()->occlusion = false;
    const Color kRed = Color::hex(0xD9534F);
    ASSERT_TRUE(near(draw().at(160, 90), kRed, 0.02f));
    red->setActive(false);
    EXPECT_FALSE(near(draw().at(160, 90), kRed, 0.1f)) << "a hidden static shape is gone from its batch";
    red->setActive(true);
    EXPECT_TRUE(near(draw().at(160, 90), kRed, 0.02f));
    GameObject* blue = addStatic({0, 0.5f, -2}, Color::hex(0x219EBC));
    blue->getComponent<MeshRenderer>()->shader = "Unlit/Color";
    blue->getComponent<MeshRenderer>()->occlusion = false;
    EXPECT_TRUE(near(draw().at(160, 90), Color::hex(0x219EBC), 0.02f)) << "a static shape added later shows";
    engine->destroy(blue);
    step();
    EXPECT_TRUE(near(draw().at(160, 90), kRed, 0.02f)) << "a removed one goes";
}

TEST_F(Batching, StaticCastersAreDrawnIntoTheShadowMapOnlyWhenItsBoxMoves) {
    GameObject* cam = addCamera({0, 6, -6}, {0, 0, 0});
    addSun();
    for (int i = 0; i < 5; ++i) addStatic({float(i) * 2 - 4, 0.5f, 0}, Color::hex(0xE0A45E));
    draw();
    EXPECT_GT(renderer->lastFrame().shadowDrawCalls, 0);
    draw();
    EXPECT_EQ(renderer->lastFrame().shadowDrawCalls, 0) << "the static casters' depth of the last frame serves";
    cam->transform().translate({0.05f, 0, 0}, Space::World);
    draw();
    EXPECT_EQ(renderer->lastFrame().shadowDrawCalls, 0) << "a move within a step keeps the box";
    cam->transform().translate({6, 0, 0}, Space::World);
    draw();
    EXPECT_GT(renderer->lastFrame().shadowDrawCalls, 0) << "the box moved";
}

TEST_F(Batching, ShapesOutsideTheViewAreCulled) {
    addCamera({0, 1, -6}, {0, 0.5f, 0});
    addShape("Seen", "box", {0, 0.5f, 0}, Color::hex(0xD9534F));
    for (int i = 0; i < 50; ++i) addShape("Behind", "box", {float(i), 0.5f, -40}, Color::hex(0x219EBC));
    draw();
    EXPECT_EQ(renderer->lastFrame().dynamicObjects, 1);
    EXPECT_EQ(renderer->lastFrame().culled, 50);
}

}  // namespace
}  // namespace bb::test
