// Draw calls: static shapes merge per material, moving shapes stream together, and
// the count of each frame is there to read.
#include "render/render_fixture.h"

namespace bb::test {
namespace {

// Draws small scenes and reads the counters of the last frame together with pixels of the picture,
// so that a saving in work counts only while the image stays right. Static shapes are merged into
// batches that outlive a frame and have to be rebuilt when a shape comes or goes; moving shapes
// are counted as dynamicObjects in the frame that streams them. The counters describe the latest
// draw(), so a check has to follow the draw it is about.
const Color kOrange = Color::hex(0xE0A45E);

class Batching : public RenderTest {
protected:
    GameObject* addStatic(Vec3 pos, Color c) {
        GameObject* g = addShape("Static", "roundedBox", pos, c);
        // Shapes count as moving unless this is set, so it is set before the first draw that
        // includes the shape.
        g->getComponent<MeshRenderer>()->isStatic = true;
        return g;
    }
};

TEST_F(Batching, ALevelOfStaticShapesDrawsInAFewCalls) {
    addCamera({0, 25, -35}, {0, 0, 0});
    addSun();
    const Color colours[] = {Color::hex(0xFFF1D6), Color::hex(0xD9534F), Color::hex(0xE0A45E), Color::hex(0x4FA3E0)};
    // Thirty columns and twenty rows, 2 apart, with the colours taking turns. Shape 31 is column
    // 1, row 1: it stands at (-28, 0.5, -18) and has colour 3.
    for (int i = 0; i < 600; ++i) addStatic({float(i % 30) * 2 - 30, 0.5f, float(i / 30) * 2 - 20}, colours[i % 4]);
    addShape("Ground", "plane", {0, 0, 0}, Color::hex(0x7BC950), {80, 1, 80})->getComponent<MeshRenderer>()->isStatic = true;
    draw();
    const FrameStats& s = renderer->lastFrame();
    EXPECT_LE(s.drawCalls, 30) << "600 static shapes should merge by material and cell";
    EXPECT_GT(s.staticBatches, 0);
    EXPECT_EQ(s.dynamicObjects, 0);
    // A plain box has 12 triangles and a rounded one more, so 600 * 12 = 7200 is a floor. It keeps
    // the low call count from being reached by leaving shapes out.
    EXPECT_GT(s.triangles, 600 * 12);
}

TEST_F(Batching, MovingShapesOfOneMaterialShareOneCall) {
    addCamera({0, 10, -20}, {0, 0, 0});
    for (int i = 0; i < 200; ++i) addShape("Ball", "sphere", {float(i % 20) - 10, 0.5f, float(i / 20)}, Color::hex(0x219EBC));
    draw();
    // Taken before there is a sun, as the baseline that shows what the shadow pass adds.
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
    // Unlit and without occlusion, the shape shows its exact colour, so one pixel at the middle
    // tells whether it is there.
    red->getComponent<MeshRenderer>()->shader = "Unlit/Color";
    red->getComponent<MeshRenderer>()->occlusion = false;
    const Color kRed = Color::hex(0xD9534F);
    ASSERT_TRUE(near(draw().at(160, 90), kRed, 0.02f));
    red->setActive(false);
    EXPECT_FALSE(near(draw().at(160, 90), kRed, 0.1f)) << "a hidden static shape is gone from its batch";
    red->setActive(true);
    EXPECT_TRUE(near(draw().at(160, 90), kRed, 0.02f));
    // Two units nearer to the camera than the red shape, so it covers the middle pixel; when it
    // goes, red has to come back.
    GameObject* blue = addStatic({0, 0.5f, -2}, Color::hex(0x219EBC));
    blue->getComponent<MeshRenderer>()->shader = "Unlit/Color";
    blue->getComponent<MeshRenderer>()->occlusion = false;
    EXPECT_TRUE(near(draw().at(160, 90), Color::hex(0x219EBC), 0.02f)) << "a static shape added later shows";
    engine->destroy(blue);
    // A frame runs between destroy() and the picture, so the removal is looked for only after the
    // engine has had a turn to carry it out.
    step();
    EXPECT_TRUE(near(draw().at(160, 90), kRed, 0.02f)) << "a removed one goes";
}

TEST_F(Batching, StaticCastersAreDrawnIntoTheShadowMapOnlyWhenItsBoxMoves) {
    GameObject* cam = addCamera({0, 6, -6}, {0, 0, 0});
    addSun();
    // All the casters are static, so any shadow draw call counted below is a redraw of the static
    // ones.
    for (int i = 0; i < 5; ++i) addStatic({float(i) * 2 - 4, 0.5f, 0}, Color::hex(0xE0A45E));
    draw();
    EXPECT_GT(renderer->lastFrame().shadowDrawCalls, 0);
    draw();
    EXPECT_EQ(renderer->lastFrame().shadowDrawCalls, 0) << "the static casters' depth of the last frame serves";
    // The shadow box moves in steps: 0.05 stays within the current one and the kept depth is used
    // again, while the 6 units further down carry it to a new place and force a redraw.
    cam->transform().translate({0.05f, 0, 0}, Space::World);
    draw();
    EXPECT_EQ(renderer->lastFrame().shadowDrawCalls, 0) << "a move within a step keeps the box";
    cam->transform().translate({6, 0, 0}, Space::World);
    draw();
    EXPECT_GT(renderer->lastFrame().shadowDrawCalls, 0) << "the box moved";
}

// A batch seen in part draws the shapes in view, every one of them, and little else: a
// grid of flat-coloured static boxes in one cell, seen from above at several places.
TEST_F(Batching, AStaticBatchSeenInPartDrawsEveryShapeInViewAndLittleMore) {
    GameObject* camObj = addCamera({14, 40, 12}, {14, 0, 14});
    Camera* cam = camObj->getComponent<Camera>();
    // The colour names the box: (3, 5) is (0.5, 0.7, 0.6). Neighbours differ by 0.1, well above
    // the tolerance of 0.03, so a pixel of the wrong box fails the check.
    auto colourOf = [](int i, int j) { return Color{0.2f + 0.1f * float(i), 0.2f + 0.1f * float(j), 0.6f}; };
    // Centres run from 2 to 26 in steps of 4. Boxes of 1.5 leave gaps of 2.5, and a centre at 0.75
    // stands them on the ground.
    auto centreOf = [](int i, int j) { return Vec3(2 + 4 * float(i), 0.75f, 2 + 4 * float(j)); };
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            MeshRenderer* mr = addStatic(centreOf(i, j), colourOf(i, j))->getComponent<MeshRenderer>();
            mr->size = {1.5f, 1.5f, 1.5f};
            mr->shader = "Unlit/Color";
            mr->occlusion = false;
        }
    struct View {
        const char* name;
        Vec3 at;      // looked at from above
        float height;
    };
    const View views[] = {{"the whole grid", {14, 0, 14}, 40}, {"a corner", {2, 0, 2}, 12},
                          {"the middle", {14, 0, 14}, 10}, {"an edge", {26, 0, 12}, 12}, {"past the edge", {32, 0, 14}, 10}};
    // Zero until the first view is drawn; that view's triangle count is then the measure for the
    // others, so the whole grid has to stay first in the list.
    int whole = 0;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        // The 2 units back in z keep the view from pointing straight down, where its direction
        // would be parallel to the up axis and lookAt would have no clear sideways direction.
        camObj->transform().setPosition(v.at + Vec3(0, v.height, -2));
        camObj->transform().lookAt(v.at);
        Picture p = draw();
        int seen = 0;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                // The middle of the top face, the one the camera looks down on, not the centre
                // hidden inside the box.
                Vec3 s = cam->worldToScreenPoint(centreOf(i, j) + Vec3(0, 0.75f, 0));
                int x = int(s.x), y = int(cam->screenSize().y - s.y);
                // Leaves out boxes behind the camera and those within 4 pixels of the border,
                // where a box may be cut off.
                if (s.z <= 0 || x < 4 || y < 4 || x >= p.width - 4 || y >= p.height - 4) continue;
                ++seen;
                EXPECT_TRUE(near(p.at(x, y), colourOf(i, j), 0.03f)) << "box " << i << "," << j << " is missing";
            }
        int triangles = renderer->lastFrame().triangles;
        if (whole == 0) {
            EXPECT_EQ(seen, 49) << "the first view sees the whole grid";
            whole = triangles;
        } else {
            // Makes sure the view really is partial, under half of the 49 boxes, before half the
            // triangles is asked for as the limit.
            EXPECT_LT(seen, 25);
            EXPECT_LT(triangles, whole / 2) << seen << " of 49 boxes in view";
        }
    }
}

// A shape out of view still shadows what is in view, and is not drawn in the view for it;
// one whose shadow falls out of view as well is left out of the shadow map (unless an
// inset camera draws with the same shadow map).
TEST_F(Batching, ShapesOutOfViewShadowWhatIsInViewAndCostNothingElse) {
    Camera* cam = addCamera({0, 6, -8}, {0, 0, 0})->getComponent<Camera>();
    GameObject* sun = addSun();
    MeshRenderer* floor = addShape("Floor", "plane", {0, 0, 0}, Color::hex(0xF7F7F7), {60, 1, 60})->getComponent<MeshRenderer>();
    // With the floor static, the bare frame streams nothing, so any dynamic object counted later
    // is the caster.
    floor->isStatic = true;
    // Going 25 units from the origin against the light's direction puts a caster on the ray that
    // reaches the origin, so its shadow falls on the pixel (ox, oy).
    Vec3 d = sun->getComponent<Light>()->direction();
    Vec3 s = cam->worldToScreenPoint({0, 0, 0});
    const int ox = int(s.x), oy = int(cam->screenSize().y - s.y);
    const Picture bare = draw();
    const int bareTriangles = renderer->lastFrame().triangles;
    ASSERT_EQ(renderer->lastFrame().dynamicObjects, 0);
    struct Case {
        const char* name;
        Vec3 position;
        bool isStatic, inset;
        bool shadowAtOrigin;  // else the picture is the bare one
        // Expected dynamicObjects: 1 when a moving caster is streamed for the shadow map, 0 when
        // it lies in a static batch or is left out altogether.
        int streamed;
    };
    const Case cases[] = {
        {"above and behind the view, its shadow in view", -d * 25.0f, false, false, true, 1},
        {"the same, static", -d * 25.0f, true, false, true, 0},
        {"aside, its shadow aside too", {16, 1, -4}, false, false, false, 0},
        {"aside, with an inset drawn over the view", {16, 1, -4}, false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* caster = addShape("Caster", "box", c.position, kOrange, {2, 2, 2});
        caster->getComponent<MeshRenderer>()->isStatic = c.isStatic;
        GameObject* inset = nullptr;
        if (c.inset) {
            inset = addCamera({-40, 10, 0}, {-40, 0, 1}, "Untagged", 1);  // far from the caster
            inset->getComponent<Camera>()->rect = {0.8f, 0.8f, 0.2f, 0.2f};
        }
        Vec3 cs = cam->worldToScreenPoint(c.position);
        // Only the caster's centre is projected, so the 40 pixels around the 320 x 180 picture
        // allow for its size.
        ASSERT_TRUE(cs.z <= 0 || cs.x < -40 || cs.x > 360 || cs.y < -40 || cs.y > 220) << "the caster is out of view";
        Picture p = draw();
        const FrameStats& f = renderer->lastFrame();
        EXPECT_EQ(f.dynamicObjects, c.streamed);
        // An inset draws a view of its own into a corner, so neither the triangle count nor the
        // whole picture can be compared with the bare frame.
        if (!c.inset) {
            EXPECT_EQ(f.triangles, bareTriangles) << "nothing more is drawn in the view";
        }
        if (c.shadowAtOrigin) {
            EXPECT_LT(p.at(ox, oy).r, bare.at(ox, oy).r - 0.1f) << "its shadow shows";
        } else if (!c.inset) {
            // Compared byte for byte: with the caster left out, the same scene has to give the
            // same picture.
            EXPECT_TRUE(p.rgba == bare.rgba) << "nothing of it shows";
        }
        engine->destroy(caster);
        if (inset) engine->destroy(inset);
        // The frame after the removals lets the next case start from the bare scene again.
        step();
    }
}

TEST_F(Batching, ShapesOutsideTheViewAreCulled) {
    addCamera({0, 1, -6}, {0, 0.5f, 0});
    addShape("Seen", "box", {0, 0.5f, 0}, Color::hex(0xD9534F));
    // There is no sun here, so no shape behind the camera has to be kept for its shadow. One drawn
    // and 50 culled account for all 51.
    for (int i = 0; i < 50; ++i) addShape("Behind", "box", {float(i), 0.5f, -40}, Color::hex(0x219EBC));
    draw();
    EXPECT_EQ(renderer->lastFrame().dynamicObjects, 1);
    EXPECT_EQ(renderer->lastFrame().culled, 50);
}

}  // namespace
}  // namespace bb::test
