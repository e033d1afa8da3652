// What the graphics put into the draw lists: text quads, fill amounts, fades,
// the pop-in, icons and sprites, and that template copies keep every field.
#include <fstream>

#include "platform/render/renderer.h"  // Required for: writePng() [sprite files]
#include "ui/ui_fixture.h"

namespace bb::test {
namespace {

// Helpers that read geometry back out of a draw list, so that the tests judge what would reach the
// screen and not the widgets' own fields.
class Graphics : public UiTest {
protected:
    // Glyph quads of a list: everything drawn with a texture that is not a sprite's.
    static std::vector<Rect> quads(const DrawList2D& l) {
        std::vector<Rect> out;
        for (const DrawCommand2D& c : l.commands) {
            // Shapes without a texture are passed over. The canvas this is called on holds a
            // single text label, so what remains is glyph quads.
            if (!c.texture) continue;
            // A quad is two triangles, six indices. The bound asks for six whole indices: with 12
            // indices, i takes 0 and 6 and stops, and a cut-off tail is never read.
            for (uint32_t i = c.firstIndex; i + 5 < c.firstIndex + c.indexCount; i += 6) {
                const Vertex2D& a = l.vertices[l.indices[i]];
                // The first and third indices are opposite corners of the quad, so their
                // difference gives its width and height. This holds for upright quads, not for
                // turned ones.
                const Vertex2D& b = l.vertices[l.indices[i + 2]];
                out.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
            }
        }
        return out;
    }
    // Half a pixel of slack on each side keeps rounding at the label's border from failing the
    // test.
    static bool inside(Rect q, Rect r) {
        return q.x >= r.x - 0.5f && q.y >= r.y - 0.5f && q.x + q.width <= r.x + r.width + 0.5f &&
               q.y + q.height <= r.y + r.height + 0.5f;
    }
};

TEST_F(Graphics, TextWrittenByAScriptIsLaidOutInsideItsLabel) {
    // The second argument picks the fallback font's file. The test is skipped when neither file is
    // there, as it needs glyphs but not a particular font.
    if (FontLibrary::fontPath(FontStyle::Regular, false).empty() && FontLibrary::fontPath(FontStyle::Regular, true).empty())
        GTEST_SKIP() << "no font installed";
    GameObject* c = canvas();
    GameObject* w = widget(c, "Statement", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {420, 200}, {0, 0}});
    Text* t = w->addComponent<Text>();
    t->alignment = TextAnchor::MiddleCenter;
    frame();
    EXPECT_TRUE(quads(list()).empty()) << "an empty label draws nothing";

    t->text = "Find room 109";
    frame();
    // Read after the frame, because the rectangle is compared with quads from that same frame's
    // layout.
    Rect box = w->getComponent<RectTransform>()->screenRect();
    std::vector<Rect> short1 = quads(list());
    // "Find room 109" has 13 characters, two of them spaces. Spaces move the pen but give no quad,
    // which leaves 11.
    EXPECT_EQ(short1.size(), 11u) << "one quad per visible character";
    for (Rect q : short1) EXPECT_TRUE(inside(q, box));
    EXPECT_EQ(t->layout().lines, 1);

    t->text = "Collect 8 - 5 books from the back table and bring them to the teacher";
    frame();
    std::vector<Rect> longer = quads(list());
    EXPECT_GT(longer.size(), short1.size());
    EXPECT_GT(t->layout().lines, 1) << "wraps at the label's width";
    for (Rect q : longer) EXPECT_TRUE(inside(q, box));

    // The same text at twice the window size: glyphs twice as tall, still inside.
    float h1 = 0;
    for (Rect q : longer) h1 = std::max(h1, q.height);
    // Twice the width and height of the 1280 × 720 window used until here. The label grows along
    // with the glyphs, so the box must be read again after the frame.
    setWindow(2560, 1440);
    frame();
    box = w->getComponent<RectTransform>()->screenRect();
    float h2 = 0;
    for (Rect q : quads(list())) {
        h2 = std::max(h2, q.height);
        EXPECT_TRUE(inside(q, box));
    }
    // The tallest glyphs are compared, since the order and number of quads need not matter here.
    // The wide tolerance leaves room for glyph heights being rounded to whole pixels at each size.
    EXPECT_NEAR(h2 / h1, 2.0f, 0.25f);
}

TEST_F(Graphics, TabsMoveToTheNextStopAndBadBytesShowAsReplacement) {
    if (FontLibrary::fontPath(FontStyle::Regular, false).empty()) GTEST_SKIP() << "no Andika";
    FontLibrary fonts;
    TextStyle st;
    st.pixels = 30;
    TextLayout plain, tabbed;
    // Laid out straight through the font library, with no canvas or frame. Both strings give two
    // glyphs because the tab draws nothing itself, so index 1 is the digit in each.
    layoutText(fonts, "Q1", st, {1000, 100}, plain);
    layoutText(fonts, "Q\t1", st, {1000, 100}, tabbed);
    ASSERT_EQ(plain.glyphs.size(), 2u);
    ASSERT_EQ(tabbed.glyphs.size(), 2u);
    float space = fonts.glyph(*fonts.face(FontStyle::Regular, 30), ' ').advance;
    // Q is narrower than four spaces, so the digit belongs at the first stop. One pixel is allowed
    // for rounding and for the digit's own offset from the pen.
    EXPECT_GE(tabbed.glyphs[1].quad.x, 4 * space - 1) << "the tab stop is four spaces";
    EXPECT_GT(tabbed.glyphs[1].quad.x, plain.glyphs[1].quad.x);

    // A character Andika lacks comes from DejaVu Sans.
    FontFace* andika = fonts.face(FontStyle::Regular, 30);
    ASSERT_NE(andika, nullptr);
    // Checked only where the main font lacks the character and the fallback has it; with other
    // fonts installed this part is passed over and the test goes on.
    if (!andika->provides(0x263A) && andika->fallback() && andika->fallback()->provides(0x263A)) {
        TextLayout smile;
        layoutText(fonts, "\xe2\x98\xba", st, {1000, 100}, smile);  // U+263A, a smiling face
        ASSERT_EQ(smile.glyphs.size(), 1u);
        EXPECT_GT(smile.glyphs[0].quad.width, 10);
    }

    TextLayout bad;
    // The literal is split because a hex escape takes in as many hex digits as follow: written
    // together, \xfe and b would be read as the one escape \xfeb.
    layoutText(fonts, std::string("a\xff\xfe") + "b\xe2\x82", st, {1000, 100}, bad);  // invalid and cut short
    // Only a and b are counted on. How many glyphs the bad bytes add depends on whether the font
    // can draw the replacement character.
    EXPECT_GE(bad.glyphs.size(), 2u);
    size_t i = 0;
    // The first two bytes of a three-byte sequence. The decoder must give U+FFFD and step over one
    // byte, not none and not two, so a loop over the string moves on and looks at the second byte
    // by itself.
    std::string s = "\xe2\x82";
    EXPECT_EQ(decodeUtf8(s, i), 0xFFFDu);
    EXPECT_EQ(i, 1u);
}

// DejaVu Sans is another font file: opened only when a label needs a character
// Andika lacks, not for every size Andika is opened at.
TEST_F(Graphics, TheFallbackFontIsOpenedOnlyForACharacterTheGameFontLacks) {
    if (FontLibrary::fontPath(FontStyle::Regular, false).empty()) GTEST_SKIP() << "no Andika";
    FontLibrary fonts;
    TextStyle st;
    st.pixels = 28;
    TextLayout hello;
    layoutText(fonts, "Hello, Task 1: 7 + 5 = 12?", st, {1000, 100}, hello);
    FontFace* andika = fonts.face(FontStyle::Regular, 28);
    ASSERT_NE(andika, nullptr);
    // The 26 characters less seven spaces leave 19 glyphs, all of which the game font must supply
    // without help.
    EXPECT_EQ(hello.glyphs.size(), 19u);
    EXPECT_FALSE(andika->fallbackOpened());
    // If the game font has the face itself, nothing would call for the fallback and the checks
    // below could not hold.
    if (andika->provides(0x263A)) GTEST_SKIP() << "this Andika has U+263A";
    TextLayout smile;
    layoutText(fonts, "\xe2\x98\xba", st, {1000, 100}, smile);  // U+263A, a smiling face
    // Expected true even where no fallback file is installed: the need for it was met by trying.
    // The glyph count then tells the two cases apart, 0 without the file and 1 with it.
    EXPECT_TRUE(andika->fallbackOpened());
    EXPECT_EQ(smile.glyphs.size(), FontLibrary::fontPath(FontStyle::Regular, true).empty() ? 0u : 1u);
}

// Every size of a font is drawn from one open file whose size is set as each face needs
// it: text laid out with sizes taken in turn must come out as from a file opened at
// that size alone, pixel for pixel (a size left set by the face before shows here).
TEST_F(Graphics, SizesTakenInTurnFromOneFontFileLookAsEachSizeAlone) {
    if (FontLibrary::fontPath(FontStyle::Regular, false).empty()) GTEST_SKIP() << "no Andika";
    // What one layout looks like, copied out of the library so that results from two libraries can
    // be compared after the pages have changed.
    struct Shown {
        std::vector<Rect> quads;
        std::vector<std::vector<uint8_t>> coverage;
        Vec2 extent;
        int lines = 0;
    };
    // Lays out one fixed text at the given size and style and copies each glyph's pixels out of
    // its page. Page numbers and texture coordinates are left out of the result, because a shared
    // library may pack the same glyph in another place.
    auto show = [](FontLibrary& fonts, int pixels, FontStyle style) {
        TextStyle st;
        st.pixels = pixels;
        st.style = style;
        st.wrap = true;
        TextLayout l;
        // The text has pairs such as AV, To and Wo that fonts commonly kern, so a wrong size shows
        // in the spacing as well as in the shapes. The width grows with the size (162 at 18
        // pixels, 360 at 40), so wrapping happens at each size.
        layoutText(fonts, "AVAWAY To Ta, Wo! 7 + 5 = 12? Tyre LTA", st, {pixels * 9.0f, 1000}, l);
        Shown s{{}, {}, l.extent, l.lines};
        for (const LaidGlyph& g : l.glyphs) {
            s.quads.push_back(g.quad);
            const uint8_t* page = fonts.pageCoverage(g.page);
            std::vector<uint8_t> c;
            // Texture coordinates are fractions of the page. Rounding, not truncating, gets the
            // whole pixel back when the product falls just under it, such as 41.9999 for 42.
            int x0 = static_cast<int>(std::lround(g.uv.x * FontLibrary::kPageSize));
            int y0 = static_cast<int>(std::lround(g.uv.y * FontLibrary::kPageSize));
            // The page holds one byte per pixel in rows of kPageSize. The quad's size is also the
            // glyph's size in the page, so the copy runs row by row over exactly that block.
            for (int y = 0; y < static_cast<int>(g.quad.height); ++y)
                for (int x = 0; x < static_cast<int>(g.quad.width); ++x)
                    c.push_back(page[static_cast<size_t>(y0 + y) * FontLibrary::kPageSize + x0 + x]);
            s.coverage.push_back(std::move(c));
        }
        return s;
    };
    struct Step {
        int pixels;
        FontStyle style;
    };
    // Goes back to 18 and 40 after other sizes have been used, and puts a bold step between
    // regular ones, so each face is asked again after another has had its turn.
    const Step steps[] = {{18, FontStyle::Regular}, {40, FontStyle::Regular}, {18, FontStyle::Bold},
                          {18, FontStyle::Regular}, {27, FontStyle::Regular}, {40, FontStyle::Regular}};
    FontLibrary shared;
    for (const Step& step : steps) {
        Shown inTurn = show(shared, step.pixels, step.style);
        // A new library for every step, so the reference has never seen a second size.
        FontLibrary alone;
        Shown ref = show(alone, step.pixels, step.style);
        SCOPED_TRACE(testing::Message() << step.pixels << " px, style " << static_cast<int>(step.style));
        // Stops the test here if the counts differ, since the loop below indexes both results with
        // one counter.
        ASSERT_EQ(inTurn.quads.size(), ref.quads.size());
        EXPECT_EQ(inTurn.lines, ref.lines);
        // Compared without tolerance on purpose: the same file at the same size must give the same
        // floats, and a small drift is just what a wrongly set size would cause.
        EXPECT_EQ(inTurn.extent.x, ref.extent.x);
        EXPECT_EQ(inTurn.extent.y, ref.extent.y);
        for (size_t i = 0; i < ref.quads.size(); ++i) {
            EXPECT_EQ(inTurn.quads[i].x, ref.quads[i].x) << "glyph " << i;
            EXPECT_EQ(inTurn.quads[i].y, ref.quads[i].y) << "glyph " << i;
            EXPECT_EQ(inTurn.quads[i].width, ref.quads[i].width) << "glyph " << i;
            EXPECT_EQ(inTurn.quads[i].height, ref.quads[i].height) << "glyph " << i;
            EXPECT_EQ(inTurn.coverage[i], ref.coverage[i]) << "glyph " << i;
        }
    }
    // Regular and Bold are a file each, whatever the sizes.
    bool bold = FontLibrary::fontPath(FontStyle::Bold, false) != FontLibrary::fontPath(FontStyle::Regular, false);
    EXPECT_EQ(shared.openFiles(), bold ? 2u : 1u);
}

TEST_F(Graphics, FillAmountKeepsThatShareOfTheImage) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        // The part of the 200 × 200 image that should be drawn. It equals the amount except in the
        // last row, where 1.7 is held to 1.
        double share;
    } cases[] = {
        {"horizontal half", FillMethod::Horizontal, 0, 0.5f, 0.5},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.3f, 0.3},
        {"vertical half", FillMethod::Vertical, 0, 0.5f, 0.5},
        {"radial half", FillMethod::Radial360, 0, 0.5f, 0.5},
        {"radial quarter from the top", FillMethod::Radial360, 2, 0.25f, 0.25},
        {"radial seven eighths from the left", FillMethod::Radial360, 3, 0.875f, 0.875},
        {"empty", FillMethod::Horizontal, 0, 0.0f, 0.0},
        {"over full is full", FillMethod::Vertical, 0, 1.7f, 1.0},
    };
    GameObject* c = canvas();
    // A square image: radial shares are exact for sweeps that end on its corners and
    // edge middles, which all these do.
    GameObject* w = widget(c, "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}});
    Image* img = w->addComponent<Image>();
    for (const Case& k : cases) {
        img->fillMethod = k.method;
        img->fillOrigin = k.origin;
        img->fillAmount = k.amount;
        frame();
        // Summed triangle area against the expected share, to within one square pixel: 0.3 gives
        // 12000 of 40000, and 0.875, a sweep of 315 degrees that ends on a corner, gives 35000.
        EXPECT_NEAR(area(list()), 200.0 * 200.0 * k.share, 1.0) << k.what;
    }
    // Every write keeps the amount in range, so "add until it reads 1" ends.
    img->fillAmount = 0.9f;
    // The field is a type of its own that limits what is written to it, hence the conversions to
    // float below. Here 1.2 is stored as 1, and then 1 - 5 = -4 is stored as 0.
    img->fillAmount += 0.3f;
    EXPECT_EQ(float(img->fillAmount), 1.0f);
    img->fillAmount -= 5;
    EXPECT_EQ(float(img->fillAmount), 0.0f);
    // NaN compares false with both limits, so a plain clamp would let it through. It has to read
    // back as 0.
    img->fillAmount = std::nanf("");
    EXPECT_EQ(float(img->fillAmount), 0.0f);
    // Where the half lies: the left half for a horizontal fill from the left.
    img->fillMethod = FillMethod::Horizontal;
    img->fillOrigin = 0;
    img->fillAmount = 0.5f;
    frame();
    float maxX = 0;
    for (const Vertex2D& v : list().vertices) maxX = std::max(maxX, v.x);
    // The image is centred in a window 1280 wide and so spans 540 to 740; its left half ends at
    // 640.
    EXPECT_NEAR(maxX, 640, 0.01);
    // A rounded bar part filled is a shorter rounded bar; too short for its two
    // rounded ends, it is cut to the filled part.
    img->style = ImageStyle::Rounded;
    // The drawn span from left to right. Vertices with no alpha are left out, as the outer rim of
    // a soft edge lies beyond the visible shape.
    auto extent = [&] {
        float lo = 1e9f, hi = -1e9f;
        for (const Vertex2D& v : list().vertices)
            if (v.a > 0) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
        return std::make_pair(lo, hi);
    };
    frame();
    EXPECT_NEAR(extent().first, 540, 0.6);
    EXPECT_NEAR(extent().second, 640, 0.6);
    // Half is 100 pixels, enough for both rounded ends (48), so the bar is built shorter and needs
    // no clip.
    EXPECT_FALSE(list().commands.back().clip);
    img->fillAmount = 0.1f;  // 20 pixels, less than the 48 of two rounded ends
    frame();
    ASSERT_FALSE(list().commands.empty());
    EXPECT_TRUE(list().commands.back().clip);
    // The cut keeps 540 to 560: it starts at the image's left edge and is 0.1 × 200 = 20 wide.
    EXPECT_NEAR(list().commands.back().clipRect.x, 540, 0.01);
    EXPECT_NEAR(list().commands.back().clipRect.width, 20, 0.01);
}

TEST_F(Graphics, CrossFadesRunOnTheClockTheyWereGiven) {
    struct Case {
        const char* what;
        float timeScale;
        bool ignoreTimeScale;
        double seconds;  // of real time
        float alpha;
    } cases[] = {
        {"scaled, halfway", 1.0f, false, 0.5, 0.5f},
        {"scaled, done", 1.0f, false, 1.5, 0.0f},
        {"scaled at half speed", 0.5f, false, 1.0, 0.5f},
        {"scaled, time stopped", 0.0f, false, 3.0, 1.0f},
        {"real time, time stopped", 0.0f, true, 0.5, 0.5f},
        {"real time, nearly stopped", 0.001f, true, 1.0, 0.0f},
    };
    GameObject* c = canvas();
    Image* img = widget(c, "WhiteScreen", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})->addComponent<Image>();
    for (const Case& k : cases) {
        engine->time().setTimeScale(k.timeScale);
        // Undoes what the case before left behind. The fade that follows also takes the place of
        // one still waiting, as after the row where time stands still.
        img->setAlpha(1);
        img->crossFadeAlpha(0, 1.0f, k.ignoreTimeScale);
        EXPECT_FLOAT_EQ(img->alpha(), 1.0f) << k.what << ": returns before anything changed";
        // The cases are counted in frames of 1/60 s, so half a second is 30 frames whatever the
        // time scale is.
        int frames = static_cast<int>(std::lround(k.seconds * 60));
        frame(frames);
        // One frame is about 0.017 of a one-second fade, so the tolerance lets the fade be a
        // single frame early or late.
        EXPECT_NEAR(img->alpha(), k.alpha, 0.02) << k.what;
        // What is drawn follows the fade.
        if (k.alpha > 0.05f) {
            ASSERT_FALSE(list().vertices.empty()) << k.what;
            // Vertex alpha is a byte, so it is brought back to 0..1 and given slightly more slack
            // than the value it came from.
            EXPECT_NEAR(list().vertices[0].a / 255.0f, k.alpha, 0.03) << k.what;
        } else {
            EXPECT_TRUE(list().vertices.empty()) << k.what << ": faded out, nothing drawn";
        }
    }
    // The last case leaves the scale at 0.001, at which the scaled fades below would hardly move.
    engine->time().setTimeScale(1);
    // A new fade starts from where the last one is.
    img->setAlpha(0);
    img->crossFadeAlpha(1, 1.0f, false);
    frame(30);
    img->crossFadeAlpha(0, 1.0f, false);
    EXPECT_NEAR(img->alpha(), 0.5f, 0.02);
    frame(30);
    // The second fade runs from 0.5 to 0 in a full second, so half a second brings it to 0.25. Had
    // it started from 1, it would read 0.5 here.
    EXPECT_NEAR(img->alpha(), 0.25f, 0.02);
}

// The task box: the window dimmed behind a rounded panel with its shadow. Under the
// panel's middle only the panel is drawn; on its edge and outside, the dim and the
// shadow are as they were. A see-through panel leaves nothing out.
TEST_F(Graphics, AModalsDimAndShadowAreNotDrawnUnderItsOpaquePanel) {
    GameObject* c = canvas();
    GameObject* box = widget(c, "InfoBox", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 420}, {0, 0}});
    Image* img = box->addComponent<Image>();
    img->style = ImageStyle::Rounded;
    img->color = Color::hex(0xFFF8E7);
    box->addComponent<Modal>();
    // Colours of the triangles of the canvas's list under a window point.
    auto alphasAt = [&](Vec2 p) {
        std::vector<int> out;
        const DrawList2D& l = *ui->drawLists().front();
        // A cross product whose sign tells on which side of the edge from a to b the point lies.
        auto side = [](const Vertex2D& a, const Vertex2D& b, Vec2 q) {
            return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        };
        for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
            const Vertex2D &a = l.vertices[l.indices[i]], &b = l.vertices[l.indices[i + 1]], &d = l.vertices[l.indices[i + 2]];
            float s0 = side(a, b, p), s1 = side(b, d, p), s2 = side(d, a, p);
            // Three equal signs mean inside, for either winding. A zero counts as inside, so a
            // point on an edge shared by two triangles would be listed twice. The first vertex's
            // alpha stands for the whole triangle, which is right only where the alpha is even.
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) out.push_back(a.a);
        }
        return out;
    };
    frame();
    const int dim = 115, shadow = 56;  // 0.45 and 0.22 of 255
    // (Points off the meshes' inner edges, each in one triangle of a mesh.)
    const Vec2 middle{600.3f, 340.7f};
    EXPECT_EQ(alphasAt(middle), std::vector<int>{255}) << "the panel's middle: the panel alone";
    // The panel spans y 150 to 570. This point is 2.3 pixels inside the lower edge, within the
    // border strip where the dim and the shadow are still drawn below the panel.
    EXPECT_EQ(alphasAt({600.3f, 150 + 420 - 2.3f}), (std::vector<int>{dim, shadow, 255})) << "its bottom edge";
    EXPECT_EQ(alphasAt({600.3f, 150 + 420 + 4.3f}), (std::vector<int>{dim, shadow})) << "its shadow below it";
    EXPECT_EQ(alphasAt({100.3f, 100.7f}), std::vector<int>{dim}) << "the window around it";
    img->color.a = 0.9f;
    frame();
    // The window's dim stays at 115, while the shadow fades with its panel: 0.22 × 0.9 × 255 is
    // 50.49, so 50, and 0.9 × 255 is 229.5, so 230.
    EXPECT_EQ(alphasAt(middle), (std::vector<int>{dim, 50, 230})) << "0.9 of the shadow and of the panel";
}

TEST_F(Graphics, PanelsPopInOnRealTimeEvenWhenTheGameIsStopped) {
    GameObject* c = canvas();
    GameObject* panel = widget(c, "successBox", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400}, {0, 0}});
    panel->addComponent<Image>()->style = ImageStyle::Rounded;
    // Hidden first, so the check after popIn() proves that the call itself shows the panel.
    panel->setActive(false);
    frame();
    engine->time().setTimeScale(0.001f);
    popIn(*panel);
    EXPECT_TRUE(panel->activeSelf());
    // The starting scale is set by the call, before a frame has run, so the panel is not seen at
    // full size for one frame.
    EXPECT_NEAR(panel->transform().localScale().x, 0.85f, 1e-4);
    float peak = 0;
    for (int i = 0; i < 15; ++i) {  // 0.25 s at 60 frames a second
        frame();
        peak = std::max(peak, panel->transform().localScale().x);
    }
    // One frame beyond the 15, so that the end is passed even if the summed frame times fall just
    // short of 0.25 s.
    frame();
    // The curve goes past full size before it settles, which is why the highest scale is recorded
    // on the way and the last one is checked for being exactly 1.
    EXPECT_NEAR(peak, 1.05f, 0.01);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
    EXPECT_NEAR(panel->getComponent<RectTransform>()->screenRect().width, 600, 0.01);
    // Hidden halfway: it comes back at its rest size.
    panel->setActive(false);
    popIn(*panel);
    frame(3);
    // Three frames in, the scale is still in motion. Hiding the panel must put it back to 1, or it
    // would stay at an in-between size when shown again without the animation.
    panel->setActive(false);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(PopIn::curve(0), 0.85f);
    EXPECT_FLOAT_EQ(PopIn::curve(1), 1.0f);
}

TEST_F(Graphics, EveryIconIsACleanShapeAtAnySize) {
    for (std::string_view name : iconNames()) {
        IconShape shape;
        ASSERT_TRUE(iconShapeByName(name, shape));
        for (int size : {16, 64, 256}) {
            std::vector<uint8_t> px = rasterizeIcon(shape, size);
            ASSERT_EQ(px.size(), size_t(size) * size * 4);
            double covered = 0;
            size_t partial = 0;
            // Four bytes a pixel with alpha last, so the walk starts at 3 and reads alpha alone.
            for (size_t i = 3; i < px.size(); i += 4) {
                covered += px[i] / 255.0;
                partial += px[i] > 0 && px[i] < 255;
            }
            double cover = covered / (size * size);
            // The two limits catch a raster that came out empty or nearly so, and one that filled
            // its square.
            EXPECT_GT(cover, 0.08) << name << " at " << size;
            EXPECT_LT(cover, 0.75) << name << " at " << size;
            // Anti-aliased edges: soft pixels, but only along the outline.
            EXPECT_GT(partial, 0u) << name;
            // The outline grows with the size but the area with its square, so the share of soft
            // pixels must shrink: the limit is 0.55 at 16 pixels, 0.175 at 64 and about 0.08 at
            // 256.
            EXPECT_LT(double(partial) / (size * size), 0.5 * 16.0 / size + 0.05) << name << " at " << size;
            EXPECT_EQ(px[3], 0) << name << ": the corners stay clear";
        }
        // The raster skips whole blocks away from the outline: it must equal the
        // pixel-by-pixel coverage everywhere (100 is not a whole number of blocks).
        std::vector<uint8_t> px = rasterizeIcon(shape, 100);
        int worst = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // Pixel centres are mapped to the icon's own space, -1 to 1 with y upward: the
                // first pixel is at (-0.99, 0.99). One unit is 50 pixels at this size, so the
                // factor turns the distance into pixels.
                float d = iconDistance(shape, {(x + 0.5f) / 50 - 1, 1 - (y + 0.5f) / 50}) * 50;
                // Coverage falls from full to none over one pixel across the outline. The distance
                // is negative inside, so -0.5 gives 255, 0 gives 128 and 0.5 gives 0.
                int want = int(std::clamp(0.5f - d, 0.0f, 1.0f) * 255 + 0.5f);
                worst = std::max(worst, std::abs(want - int(px[(size_t(y) * 100 + x) * 4 + 3])));
            }
        // A difference of 1 is left for rounding to bytes; a block skipped wrongly would be off by
        // far more.
        EXPECT_LE(worst, 1) << name;
        auto sprite = Assets::get().load<Sprite>("icon/" + std::string(name));
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_TRUE(sprite->isIcon());
    }
    EXPECT_LT(iconDistance(IconShape::Star, {0, 0}), 0) << "the star's middle is filled";
    EXPECT_GT(iconDistance(IconShape::Info, {0, 0.22f}), 0) << "between the dot and the bar of the i";
    // Crisp at the size shown: a larger image gets a larger raster.
    EXPECT_EQ(UiTextures::iconRasterSize(40), 48);
    EXPECT_EQ(UiTextures::iconRasterSize(400), 512);
}

TEST_F(Graphics, SpritesComeFromPngFilesAndBadOnesAreRefusedWithAReason) {
    // Red, green, blue, and a white pixel at alpha 128, which shows whether alpha survives the
    // trip through the file.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::filesystem::create_directories(dir.path() / "assets" / "textures" / "cards");
    ASSERT_TRUE(writePng(dir.file("assets/textures/cards/house.png"), 2, 2, px));
    dir.write("assets/textures/broken.png", "not a png at all");
    // The asset store is shared by the whole process, so it is emptied to have the names looked up
    // in the files just written.
    Assets::get().clearCache();

    auto house = Assets::get().load<Sprite>("cards/house");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->width(), 2);
    // Byte 15, the alpha of the fourth pixel.
    EXPECT_EQ(house->pixels()[4 * 3 + 3], 128);

    LogCapture log;
    EXPECT_EQ(Assets::get().load<Sprite>("broken"), nullptr);
    // A refused file is reported once, by a line that names the sprite and gives the reason.
    EXPECT_EQ(linesWith(log, "sprite \"broken\": "), 1u);
    EXPECT_EQ(linesWith(log, "is not a readable PNG"), 1u);
    // A name that climbs out of the texture folder must give null, and so must an icon name that
    // is not in the set.
    EXPECT_EQ(Assets::get().load<Sprite>("../../etc/passwd"), nullptr);
    EXPECT_EQ(Assets::get().load<Sprite>("icon/nonsense"), nullptr);

    // An image shows a sprite through one texture, made once.
    GameObject* c = canvas();
    Image* img = widget(c, "Card")->addComponent<Image>();
    EXPECT_TRUE(img->setSprite("cards/house"));
    EXPECT_FALSE(img->setSprite("missing/thing"));
    // Set again after the name that failed, so the image ends on a sprite that exists. Two loads
    // and three frames must still leave one texture.
    EXPECT_TRUE(img->setSprite("cards/house"));
    frame(3);
    ASSERT_EQ(list().commands.size(), 1u);
    EXPECT_TRUE(bool(list().commands[0].texture));
    EXPECT_EQ(ui->textures().textureCount(), 1u);
}

TEST_F(Graphics, TemplateCopiesKeepEveryDesignerField) {
    // The values below are picked to stand out, so that a field the copy drops is noticed. For
    // instance the click volume is 0.5, while a button that sets none plays at 0.7.
    GameObject* t = engine->templateScene().createObject("Template");
    auto* rt = t->addComponent<RectTransform>();
    rt->anchorMin = {0.1f, 0.2f};
    rt->anchorMax = {0.3f, 0.4f};
    rt->pivot = {0, 1};
    rt->sizeDelta = {11, 12};
    rt->anchoredPosition = {5, 6};
    auto* img = t->addComponent<Image>();
    img->color = Color::hex(0x219EBC);
    img->raycastTarget = false;
    img->setSprite("icon/star");
    img->style = ImageStyle::Rounded;
    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = 0.3f;
    img->fillOrigin = 2;
    img->fillClockwise = false;
    img->preserveAspect = true;
    img->cornerRadius = 9;
    img->outlineWidth = 2;
    img->outlineColor = Color::hex(0x123456);
    img->shadow = false;
    auto* b = t->addComponent<Button>();
    b->interactable = false;
    b->pressedScale = 0.8f;
    b->clickSound = "audio/click";
    b->clickVolume = 0.5f;
    b->pressedColor = Color::hex(0x010203);
    auto* g = t->addComponent<CanvasGroup>();
    g->alpha = 0.25f;
    g->blocksRaycasts = false;
    // A child object, to show that the copy takes in what hangs below the template and not just
    // its own components.
    GameObject* lt = engine->templateScene().createObject("Label", t);
    auto* txt = lt->addComponent<Text>();
    txt->text = "Q\t1";
    txt->fontSize = 44;
    txt->fontStyle = FontStyle::Bold;
    txt->alignment = TextAnchor::LowerRight;
    txt->wrap = false;
    txt->lineSpacing = 1.25f;
    auto* pop = t->addComponent<PopIn>();
    pop->duration = 0.5f;
    pop->playOnEnable = false;

    GameObject* c = canvas();
    GameObject* copy = engine->instantiate(*t, c);
    ASSERT_NE(copy, nullptr);
    auto* crt = copy->getComponent<RectTransform>();
    EXPECT_EQ(crt->anchorMin, rt->anchorMin);
    EXPECT_EQ(crt->anchorMax, rt->anchorMax);
    EXPECT_EQ(crt->pivot, rt->pivot);
    EXPECT_EQ(crt->sizeDelta, rt->sizeDelta);
    // The anchored position is checked through the transform, and no frame has run yet: it must be
    // right as soon as instantiate() returns.
    EXPECT_NEAR(copy->transform().localPosition().x, 5, 1e-6);
    auto* ci = copy->getComponent<Image>();
    EXPECT_EQ(ci->color, img->color);
    EXPECT_FALSE(ci->raycastTarget);
    EXPECT_EQ(ci->sprite.name, "icon/star");
    EXPECT_EQ(ci->style, ImageStyle::Rounded);
    EXPECT_EQ(ci->fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(ci->fillAmount, 0.3f);
    EXPECT_EQ(ci->fillOrigin, 2);
    EXPECT_FALSE(ci->fillClockwise);
    EXPECT_TRUE(ci->preserveAspect);
    EXPECT_FLOAT_EQ(ci->cornerRadius, 9);
    EXPECT_FLOAT_EQ(ci->outlineWidth, 2);
    EXPECT_EQ(ci->outlineColor, img->outlineColor);
    EXPECT_FALSE(ci->shadow);
    auto* cb = copy->getComponent<Button>();
    EXPECT_FALSE(cb->interactable);
    EXPECT_FLOAT_EQ(cb->pressedScale, 0.8f);
    EXPECT_EQ(cb->clickSound, "audio/click");
    EXPECT_FLOAT_EQ(cb->clickVolume, 0.5f);
    EXPECT_EQ(cb->pressedColor, b->pressedColor);
    auto* cg = copy->getComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(cg->alpha, 0.25f);
    EXPECT_FALSE(cg->blocksRaycasts);
    auto* ct = copy->findChild("Label")->getComponent<Text>();
    EXPECT_EQ(ct->text, "Q\t1");
    EXPECT_EQ(ct->fontSize, 44);
    EXPECT_EQ(ct->fontStyle, FontStyle::Bold);
    EXPECT_EQ(ct->alignment, TextAnchor::LowerRight);
    EXPECT_FALSE(ct->wrap);
    EXPECT_FLOAT_EQ(ct->lineSpacing, 1.25f);
    auto* cp = copy->getComponent<PopIn>();
    EXPECT_FLOAT_EQ(cp->duration, 0.5f);
    EXPECT_FALSE(cp->playOnEnable);
    // The copy lands under a canvas in the running scene, yet nothing plays, because playOnEnable
    // came over as false.
    EXPECT_FALSE(cp->playing());
}

}  // namespace
}  // namespace bb::test
