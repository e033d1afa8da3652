// The UI as the renderer draws it: what must be where, not pixel for pixel.
#include "render/render_fixture.h"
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
    UiModule* ui = nullptr;
};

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
