// Overlays: the UI's lists drawn over the 3D view in sort order, clipped, textured.
#include "platform/input.h"
#include "platform/window/window.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

// Submits 2D draw lists to a real renderer and reads pixels back to see order, clipping, blending
// and texturing. Lists go in through submitOverlay with a sort order and stay until step() begins
// another frame, so a test may draw the same lists repeatedly, or change a texture between two
// draws without submitting again. Texture ids come from the renderer's factory. Two tests use a
// factory on its own, without an engine: one records the bytes it is given, the other stores no
// pixels.
const Color kRed = Color::hex(0xD9534F);
const Color kBlue = Color::hex(0x219EBC);

class Overlay : public RenderTest {
protected:
    Overlay() { addCamera({0, 1, -6}, {0, 0.5f, 0}); }
    // With the default id the rectangle is plain colour; with a texture, c tints it.
    static DrawList2D rect(Rect r, Color c, TextureId t = {}) {
        DrawList2D l;
        l.addRect(r, c, t);
        return l;
    }
};

TEST_F(Overlay, ListsDrawInSortOrderOverTheView) {
    // Submitted top first: the sort order, not the submission order, decides.
    renderer->submitOverlay(rect({100, 50, 100, 80}, kBlue), 10);
    // Red spans x 50-150, y 20-100 and blue x 100-200, y 50-130. The point (120, 70) lies in both,
    // (60, 30) only in red and (190, 120) only in blue.
    renderer->submitOverlay(rect({50, 20, 100, 80}, kRed), 0);
    Picture p = draw();
    keep(p, "overlay_order");
    EXPECT_TRUE(near(p.at(60, 30), kRed, 0.01f));
    EXPECT_TRUE(near(p.at(120, 70), kBlue, 0.01f)) << "the higher sort order covers the lower";
    EXPECT_TRUE(near(p.at(190, 120), kBlue, 0.01f));
    EXPECT_FALSE(near(p.at(10, 170), kRed, 0.1f)) << "window pixels from the top left";
}

TEST_F(Overlay, TranslucentColoursBlendAndClipRectsCut) {
    DrawList2D l;
    // The clip is the left half of the 320-wide window, while the rectangle below spans all of it.
    l.pushClip({0, 0, 160, 180});
    l.addRect({0, 0, 320, 180}, Color{1, 1, 1, 0.5f});
    l.popClip();
    renderer->submitOverlay(l, 0);
    Picture p = draw();
    // Both points are inside the rectangle and 120 pixels from the middle, but only x = 40 is
    // inside the clip.
    Color left = p.at(40, 40), right = p.at(280, 40);
    EXPECT_GT(left.r, right.r + 0.05f) << "the white veil covers only the clipped half";
    EXPECT_LT(left.r, 0.99f) << "and lets the view through";
}

TEST_F(Overlay, TexturesFromTheFactoryAreDrawnAndUpdated) {
    // Two rows, red-blue then blue-red. Stretched over the window, each texel covers 160 x 90
    // pixels.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};
    TextureFactory& f = renderer->textures();
    TextureId t = f.create(2, 2, px, false);
    ASSERT_TRUE(t);
    renderer->submitOverlay(rect({0, 0, 320, 180}, Color{}, t), 0);
    Picture p = draw();
    EXPECT_TRUE(near(p.at(40, 40), Color{1, 0, 0, 1}, 0.01f)) << p.at(40, 40);
    EXPECT_TRUE(near(p.at(280, 40), Color{0, 0, 1, 1}, 0.01f)) << p.at(280, 40);
    const uint8_t green[4] = {0, 255, 0, 255};
    // Replaces the top right texel alone. The list is not submitted again: the one already held
    // refers to the texture by id and must show the new content.
    f.update(t, 1, 0, 1, 1, green);
    EXPECT_TRUE(near(draw().at(280, 40), Color{0, 1, 0, 1}, 0.01f));

    LogCapture log;
    f.update(t, 1, 1, 4, 4, px);  // outside the texture: refused, nothing changes
    // Checked before the create() calls below, whose refusals could add lines of their own.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(f.create(0, 5, px, true));
    EXPECT_FALSE(f.create(100000, 5, px, true));
    f.destroy(t);
    f.destroy(t);  // twice, or an id from elsewhere: ignored
    f.destroy(TextureId{987654});
    // The held list still names the destroyed id, so drawing has to cope with it.
    Picture after = draw();
    EXPECT_TRUE(near(after.at(40, 40), Color{1, 1, 1, 1}, 0.01f)) << "a destroyed texture draws as plain white";
}

// Plain colour and textured commands draw with different programs: taking turns, in
// one list and across lists, each lands where it was asked and in its own colours.
TEST_F(Overlay, PlainAndTexturedCommandsTakeTurns) {
    const uint8_t green[4] = {0, 255, 0, 255};
    TextureId t = renderer->textures().create(1, 1, green, false);
    ASSERT_TRUE(t);
    DrawList2D a;
    a.addRect({0, 0, 100, 90}, kRed);
    a.addRect({100, 0, 100, 90}, Color{1, 1, 1, 1}, t);
    a.addRect({200, 0, 120, 90}, kBlue);
    // Begins with a textured command right after list a ended with a plain one, so the switch is
    // also tested across the border between lists.
    DrawList2D b;
    b.addRect({0, 90, 160, 90}, Color{1, 0, 1, 1}, t);  // tinted: green times magenta is black
    b.addRect({160, 90, 160, 90}, kRed);
    renderer->submitOverlay(a, 0);
    renderer->submitOverlay(b, 1);
    Picture p = draw();
    keep(p, "overlay_plain_textured");
    EXPECT_TRUE(near(p.at(50, 45), kRed, 0.01f)) << p.at(50, 45);
    EXPECT_TRUE(near(p.at(150, 45), Color{0, 1, 0, 1}, 0.01f)) << p.at(150, 45);
    EXPECT_TRUE(near(p.at(260, 45), kBlue, 0.01f)) << p.at(260, 45);
    EXPECT_TRUE(near(p.at(80, 135), Color{0, 0, 0, 1}, 0.01f)) << p.at(80, 135);
    EXPECT_TRUE(near(p.at(240, 135), kRed, 0.01f)) << p.at(240, 135);
}

// Glyph pages keep one coverage byte a texel: tinted, they must draw exactly as the
// same coverage widened to white RGBA does.
TEST_F(Overlay, ACoverageTextureDrawsAsTheSameWhiteRgbaTexture) {
    const uint8_t cover[4] = {0, 96, 200, 255};
    uint8_t rgba[16];
    // Coverage goes into alpha with the colour left white: 96 becomes 255, 255, 255, 96.
    for (int i = 0; i < 4; ++i) rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255, rgba[i * 4 + 3] = cover[i];
    TextureFactory& f = renderer->textures();
    const Color tint = Color::hex(0x2A9D8F);
    auto drawn = [&](TextureId t) {
        renderer->submitOverlay(rect({0, 0, 320, 180}, kRed), 0);
        renderer->submitOverlay(rect({0, 0, 320, 180}, tint, t), 1);
        Picture p = draw();
        // Begins a new frame so these two lists are dropped; otherwise the next call would draw on
        // top of them.
        step();
        return p;
    };
    TextureId a = f.createAlpha(2, 2, cover, false), w = f.create(2, 2, rgba, false);
    ASSERT_TRUE(a && w);
    Picture pa = drawn(a), pw = drawn(w);
    // One point in each of the four texels. The tolerance of 0.002 is below one 8-bit step (1/255
    // is about 0.0039), so the pixels must be identical.
    for (auto [x, y] : {std::pair{40, 40}, {280, 40}, {40, 140}, {280, 140}})
        EXPECT_TRUE(near(pa.at(x, y), pw.at(x, y), 0.002f)) << x << "," << y << ": " << pa.at(x, y) << " vs " << pw.at(x, y);
    EXPECT_TRUE(near(pa.at(40, 40), kRed, 0.01f)) << "no coverage: the red below shows";
    EXPECT_TRUE(near(pa.at(280, 140), tint, 0.01f)) << "full coverage: the tint";

    const uint8_t none = 0;
    // Changes only the bottom right texel, from full coverage to none, so the red beneath must
    // appear where the tint was.
    f.updateAlpha(a, 1, 1, 1, 1, &none);
    EXPECT_TRUE(near(drawn(a).at(280, 140), kRed, 0.01f)) << "an update reaches the texture";
    LogCapture log;
    f.update(a, 0, 0, 1, 1, rgba);  // four bytes a texel for a one-byte texture: refused
    EXPECT_EQ(log.lines().size(), 1u);
}

// A factory that stores only RGBA is given coverage widened to white.
TEST(TextureFactories, CoverageReachesAnRgbaOnlyFactoryAsWhite) {
    // Overrides only the RGBA methods. createAlpha and updateAlpha are therefore the base class's,
    // and must widen the bytes before calling these.
    struct Recorder final : TextureFactory {
        std::vector<uint8_t> last;
        TextureId create(int w, int h, const uint8_t* px, bool) override {
            last.assign(px, px + size_t(w) * h * 4);
            return TextureId{1};
        }
        void update(TextureId, int, int, int w, int h, const uint8_t* px) override { last.assign(px, px + size_t(w) * h * 4); }
        void destroy(TextureId) override {}
    } f;
    const uint8_t cover[2] = {0, 130};
    ASSERT_TRUE(f.createAlpha(2, 1, cover));
    EXPECT_EQ(f.last, (std::vector<uint8_t>{255, 255, 255, 0, 255, 255, 255, 130}));
    // A single byte of coverage, 130, must arrive as four.
    f.updateAlpha(TextureId{1}, 0, 0, 1, 1, &cover[1]);
    EXPECT_EQ(f.last, (std::vector<uint8_t>{255, 255, 255, 130}));
}

TEST_F(Overlay, ListsLastUntilTheNextFrameBegins) {
    renderer->submitOverlay(rect({0, 0, 320, 180}, kRed), 0);
    EXPECT_TRUE(near(draw().at(160, 90), kRed, 0.01f));
    EXPECT_TRUE(near(draw().at(160, 90), kRed, 0.01f)) << "a second screenshot of the same frame";
    step();
    EXPECT_FALSE(near(draw().at(160, 90), kRed, 0.1f)) << "the UI submits afresh every frame";
}

TEST(NullTextures, KeepNothingButTellTexturesApart) {
    NullTextureFactory f;
    uint8_t px[4] = {};
    TextureId a = f.create(1, 1, px, true), b = f.create(1, 1, px, true);
    // Ids must still be true and distinct, since callers test an id for success and tell textures
    // apart by it.
    EXPECT_TRUE(a);
    EXPECT_NE(a, b);
    f.update(a, 0, 0, 1, 1, px);
    f.destroy(a);
}

TEST_F(Overlay, TheWindowSizeReachesInputAndCameras) {
    Window::of(*engine)->setSize(400, 300);
    // The new size is read only after a frame has run.
    step();
    EXPECT_EQ(renderer->windowSize(), Vec2(400, 300));
    EXPECT_EQ(engine->input().screenSize(), Vec2(400, 300));
    Picture p = draw();
    EXPECT_EQ(p.width, 400);
    EXPECT_EQ(p.height, 300);
}

}  // namespace
}  // namespace bb::test
