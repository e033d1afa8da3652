// The UI as the renderer draws it: what must be where, not pixel for pixel.
#include "render/render_fixture.h"
#include "platform/ui/shapes.h"
#include "platform/ui/ui.h"

namespace bb::test {
namespace {

class UiPicture : public RenderTest {
protected:
    UiPicture() : RenderTest(640, 360) {
        ui = engine->addModule(std::make_unique<UiModule>());
        ui->setDrawTarget(&renderer->textures(),
                          [this](const DrawList2D& l, int sort) { renderer->submitOverlay(l, sort); });
        addCamera({0, 2, -6}, {0, 0.5f, 0});
    }
    GameObject* widget(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos) {
        GameObject* g = scene->createObject(name, parent);
        auto* rt = g->addComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->setPosition(pos);
        return g;
    }
    // A checkerboard of 8-pixel squares in two colours over the whole window.
    void checker(DrawList2D& l, Color a, Color b) const {
        for (int y = 0; y < 360; y += 8)
            for (int x = 0; x < 640; x += 8)
                l.addRect({float(x), float(y), 8, 8}, (x / 8 + y / 8) % 2 ? a : b);
    }
    Picture drawList(const DrawList2D& l) {
        engine->frame(1.0 / 60);
        renderer->submitOverlay(l, 0);
        return draw();
    }
    static int differing(const Picture& a, const Picture& b) {
        int n = 0;
        for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) n += a.rgba[i] != b.rgba[i];
        return n;
    }
    UiModule* ui = nullptr;
};

// A shadow less what an opaque panel then covers, and the dimmed window less the same:
// pixel for pixel what the whole shapes under the panel give, and the middle is left out.
TEST_F(UiPicture, ShapesLeaveOutWhatIsPaintedOverThemAndLookTheSame) {
    if (!renderer->ok()) GTEST_SKIP() << "no GL context here";
    struct Case {
        const char* name;
        Rect shape;
        float radius, feather;
        Rect covered;
        bool leftOut;  // the covered middle is not drawn at all
    };
    const Case cases[] = {
        {"a panel over its shadow", {120, 86, 400, 200}, 12, 7, roundedCore({120, 80, 400, 200}, 12, 1.5f), true},
        {"covering more than the shape", {100, 100, 200, 100}, 20, 10, {0, 0, 640, 360}, true},
        {"covering one side", {100, 100, 300, 150}, 24, 14, {250, 50, 100, 300}, true},
        {"a pill", {200, 150, 240, 60}, 30, 12, {230.5f, 140.25f, 180, 80}, true},
        {"square corners, a hard edge", {50, 50, 200, 100}, 0, 1, {60.3f, 60.7f, 180, 80}, true},
        {"a feather wider than the shape's middle", {100, 100, 60, 40}, 8, 40, {110, 110, 40, 20}, false},
        {"covering almost nothing", {100, 100, 200, 100}, 20, 10, {150, 150, 2, 2}, false},
    };
    const Color light = Color::hex(0xF4D35E), dark = Color::hex(0x3D5A80), dim{0, 0, 0, 0.45f},
                shade{0, 0, 0, 0.22f}, cover = Color::hex(0x52B788);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = [&](bool leaveOut, bool covering) {
            DrawList2D l;
            checker(l, light, dark);
            if (leaveOut) addRectAround(l, {0, 0, 640, 360}, c.covered, dim);
            else l.addRect({0, 0, 640, 360}, dim);
            if (leaveOut) addRoundedRect(l, c.shape, c.radius, shade, c.feather, c.covered);
            else addRoundedRect(l, c.shape, c.radius, shade, c.feather);
            if (covering) l.addRect(c.covered, cover);
            return drawList(l);
        };
        Picture whole = picture(false, true), lessCovered = picture(true, true);
        EXPECT_EQ(differing(whole, lessCovered), 0);
        // Without the panel: the dim is left out under it; the shadow too, in its flat middle.
        Picture bare = picture(true, false);
        DrawList2D board;
        checker(board, light, dark);
        Picture plain = drawList(board);
        const int cx = int(c.covered.x + c.covered.width * 0.5f), cy = int(c.covered.y + c.covered.height * 0.5f);
        const bool inShape = c.shape.contains({float(cx), float(cy)});
        EXPECT_EQ(bare.at(cx, cy) == plain.at(cx, cy), c.leftOut || !inShape) << cx << ", " << cy;
    }
}

// Whatever an image says it covers shows nothing of what is under it: drawn over two
// different boards, those pixels do not change. And it says so for most of a panel.
TEST_F(UiPicture, APanelShowsNothingOfWhatIsUnderWhereItSaysItCovers) {
    if (!renderer->ok()) GTEST_SKIP() << "no GL context here";
    struct Case {
        const char* name;
        ImageStyle style;
        float radius, outline;
        Color outlineColor;  // alpha 0: the darker shade
        float alpha;         // of the image's colour
        Vec2 localScale;
        float coveredShare;  // of the image's rectangle, at least (0: none)
    };
    const Case cases[] = {
        {"a rounded panel", ImageStyle::Rounded, 24, 4, {0, 0, 0, 0}, 1, {1, 1}, 0.85f},
        {"popping in", ImageStyle::Rounded, 24, 4, {0, 0, 0, 0}, 1, {0.93f, 0.93f}, 0.85f},
        {"a see-through outline", ImageStyle::Rounded, 24, 8, {0.2f, 0.3f, 0.9f, 0.5f}, 1, {1, 1}, 0.85f},
        {"no outline", ImageStyle::Rounded, 24, 0, {0, 0, 0, 0}, 1, {1, 1}, 0.9f},
        {"an outline wider than the corners", ImageStyle::Rounded, 6, 40, {0, 0, 0, 0}, 1, {1, 1}, 0.9f},
        {"a pill", ImageStyle::Rounded, 500, 4, {0, 0, 0, 0}, 1, {1, 1}, 0.3f},
        {"a plain rectangle", ImageStyle::Plain, 0, 0, {0, 0, 0, 0}, 1, {1, 1}, 1.0f},
        {"a see-through panel", ImageStyle::Rounded, 24, 4, {0, 0, 0, 0}, 0.8f, {1, 1}, 0},
    };
    DrawList2D scratch;
    UiTextures textures;
    FontLibrary fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img;
        img.style = c.style;
        img.color = Color::hex(0xFFF8E7);
        img.cornerRadius = c.radius;
        img.outlineWidth = c.outline;
        img.outlineColor = c.outlineColor;
        const Rect rect{120.3f, 80.6f, 400 * c.localScale.x, 200 * c.localScale.y};
        Color tint = img.color;
        tint.a = c.alpha;
        UiPaint probe{scratch, textures, fonts, 0.5f, c.localScale};
        const Rect covered = img.coveredRect(probe, rect, tint);
        auto over = [&](Color a, Color b) {
            DrawList2D l;
            checker(l, a, b);
            UiPaint paint{l, textures, fonts, 0.5f, c.localScale};
            img.draw(paint, rect, tint);
            return drawList(l);
        };
        Picture one = over(Color::hex(0xF4D35E), Color::hex(0x3D5A80)), other = over({0, 0, 0, 1}, {1, 1, 1, 1});
        int changed = 0, inside = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                if (!covered.contains({x + 0.5f, y + 0.5f})) continue;
                ++inside;
                changed += !(one.at(x, y) == other.at(x, y));
            }
        EXPECT_EQ(changed, 0);
        EXPECT_GE(covered.width * covered.height, c.coveredShare * rect.width * rect.height);
        if (c.coveredShare == 0) {
            EXPECT_EQ(inside, 0);
        }
    }
}

TEST_F(UiPicture, APanelWithALabelAndAHalfFilledBar) {
    if (!renderer->ok()) GTEST_SKIP() << "no GL context here";
    GameObject* c = scene->createObject("Canvas");
    c->addComponent<Canvas>();
    // At 640 × 360 the canvas scale is 0.5: the 800 × 400 panel covers 400 × 200 pixels.
    GameObject* panel = widget(c, "Panel", {800, 400}, {0, 0});
    Image* bg = panel->addComponent<Image>();
    bg->style = ImageStyle::Rounded;
    bg->color = Color::hex(0xFFF8E7);
    GameObject* label = widget(panel, "Label", {700, 120}, {0, 100});
    Text* t = label->addComponent<Text>();
    t->fontSize = 60;
    t->alignment = TextAnchor::MiddleCenter;
    t->text = "Well done!";
    GameObject* bar = widget(panel, "Bar", {600, 60}, {0, -100});
    Image* fill = bar->addComponent<Image>();
    fill->color = Color::hex(0x52B788);
    fill->fillAmount = 0.5f;
    engine->frame(1.0 / 60);
    Picture p = draw();
    keep(p, "ui_panel");
    ASSERT_EQ(p.width, 640);

    const Color cream = Color::hex(0xFFF8E7), charcoal = Color::hex(0x2B2D42), green = Color::hex(0x52B788);
    // Panel: (120, 80) to (520, 280); its corners are rounded, its middle cream.
    EXPECT_GT(p.share(cream, 140, 160, 500, 185), 0.95f);
    EXPECT_LT(p.share(cream, 120, 80, 124, 84), 0.2f) << "the rounded corner";
    EXPECT_LT(p.share(cream, 20, 20, 100, 60), 0.05f) << "outside the panel";
    // Label: (145, 100) to (495, 160): dark glyph pixels in the middle, none in the bar.
    EXPECT_GT(p.share(charcoal, 200, 110, 440, 150, 0.25f), 0.05f);
    EXPECT_LT(p.share(charcoal, 200, 110, 440, 150, 0.25f), 0.6f);
    // Bar: (170, 215) to (470, 245), green in its left half only.
    EXPECT_GT(p.share(green, 175, 220, 315, 240), 0.95f);
    EXPECT_LT(p.share(green, 325, 220, 465, 240), 0.05f);
}

// A smaller 3D view is stretched onto the window only around a modal's opaque panel:
// the picture is the same to the pixel, though what lay under the panel before stays.
TEST_F(UiPicture, TheScaledViewIsNotStretchedUnderAModalsPanel) {
    if (!renderer->ok()) GTEST_SKIP() << "no GL context here";
    renderer->forceRenderScale(0.6f);
    addSun();
    GameObject* wall = addShape("Wall", "box", {0, 1, 2}, Color::hex(0xD62828), {30, 30, 1});
    GameObject* c = scene->createObject("Canvas");
    c->addComponent<Canvas>();
    GameObject* box = widget(c, "InfoBox", {760, 420}, {0, 0});
    Image* img = box->addComponent<Image>();
    img->style = ImageStyle::Rounded;
    img->color = Color::hex(0xFFF8E7);
    box->addComponent<Modal>();
    GameObject* label = widget(box, "Text", {680, 200}, {0, 60});
    Text* t = label->addComponent<Text>();
    t->text = "Take 8 - 5 books";
    t->fontSize = 60;
    // A red view without the panel first: it is what lies under the panel's place.
    box->setActive(false);
    engine->frame(1.0 / 60);
    draw();
    wall->getComponent<MeshRenderer>()->color = Color::hex(0x219EBC);
    box->setActive(true);
    engine->frame(1.0 / 60);
    Picture around = draw();
    keep(around, "ui_modal_over_scaled_view");
    renderer->coverWindow({});
    Picture whole = draw();
    EXPECT_EQ(differing(around, whole), 0);
    // Told of a covered rectangle that nothing paints: the view is not drawn there.
    box->setActive(false);
    engine->frame(1.0 / 60);
    renderer->coverWindow({200, 120, 240, 120});
    Picture holed = draw();
    renderer->coverWindow({});
    Picture view = draw();
    EXPECT_FALSE(holed.at(320, 180) == view.at(320, 180));
    EXPECT_TRUE(holed.at(100, 180) == view.at(100, 180));
    EXPECT_TRUE(holed.at(320, 60) == view.at(320, 60));
}

TEST_F(UiPicture, IconsOnRoundButtons) {
    if (!renderer->ok()) GTEST_SKIP() << "no GL context here";
    GameObject* c = scene->createObject("Canvas");
    c->addComponent<Canvas>();
    const auto& names = iconNames();
    const Color blue = Color::hex(0x219EBC);
    for (size_t i = 0; i < names.size(); ++i) {
        // 96-unit buttons (48 pixels here) in a row across the middle.
        float x = -560 + 112.0f * static_cast<float>(i);
        GameObject* b = widget(c, "Button" + std::to_string(i), {96, 96}, {x, 0});
        Image* face = b->addComponent<Image>();
        face->style = ImageStyle::Rounded;
        face->color = blue;
        b->addComponent<Button>();
        GameObject* icon = widget(b, "Icon", {64, 64}, {0, 0});
        ASSERT_TRUE(icon->addComponent<Image>()->setSprite("icon/" + std::string(names[i])));
    }
    engine->frame(1.0 / 60);
    Picture p = draw();
    keep(p, "ui_icons");
    for (size_t i = 0; i < names.size(); ++i) {
        int cx = static_cast<int>(320 + (-560 + 112.0f * static_cast<float>(i)) * 0.5f);
        // White icon pixels inside the button's face, the face's blue around them.
        EXPECT_GT(p.share({1, 1, 1, 1}, cx - 16, 164, cx + 16, 196, 0.1f), 0.08f) << names[i];
        EXPECT_GT(p.share(blue, cx - 22, 158, cx + 22, 202, 0.1f), 0.25f) << names[i];
    }
}

}  // namespace
}  // namespace bb::test
