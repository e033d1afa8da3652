// Layout: where anchors, pivots, sizes and positions put a widget at different
// window sizes, and how scripts move widgets.
#include "ui/ui_fixture.h"

namespace bb::test {
namespace {

// Checks the rectangles that the UI layout gives for chosen anchors, pivots, sizes and positions,
// and which canvases end up in the draw lists. The tests build widgets with the fixture's helpers
// or load them from scene text, run a frame so that layout catches up, then read the result back.
// Layout values are in reference units with y pointing up, while expected rectangles are in window
// pixels with y pointing down, so a positive y position gives a smaller screen y. The two units
// coincide at 1280 × 720, the window each test starts with.
void expectRect(Rect got, Rect want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01) << what;
    EXPECT_NEAR(got.y, want.y, 0.01) << what;
    EXPECT_NEAR(got.width, want.width, 0.01) << what;
    EXPECT_NEAR(got.height, want.height, 0.01) << what;
}

// Adds nothing to the fixture but a suite name. GoogleTest builds a new fixture for each test, so
// window sizes and scenes don't carry over.
class Layout : public UiTest {};

TEST_F(Layout, AnchorsHoldAcrossWindowSizes) {
    const float r2 = std::sqrt(2.0f);  // 2560 × 720 is twice as wide: the mixed scale is √2
    struct Case {
        const char* what;
        // In order: anchorMin, anchorMax, pivot, size, position. Where the anchors differ on an
        // axis, size is added to the span between them: the bottom strip's -40 gives 1280 - 40 =
        // 1240 units.
        WidgetLayout layout;
        Vec2 window;
        Rect want;  // window pixels, origin top left
    } cases[] = {
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20}}, {1280, 720}, {1060, 20, 200, 100}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20}}, {1920, 1080}, {1590, 30, 300, 150}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20}}, {2560, 720},
         {2560 - 220 * r2, 20 * r2, 200 * r2, 100 * r2}},
        {"bottom strip", {{0, 0}, {1, 0}, {0.5f, 0}, {-40, 80}, {0, 10}}, {1280, 720}, {20, 630, 1240, 80}},
        {"bottom strip", {{0, 0}, {1, 0}, {0.5f, 0}, {-40, 80}, {0, 10}}, {1920, 1080}, {30, 945, 1860, 120}},
        {"centred, moved", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 200}, {100, 50}}, {1280, 720},
         {590, 210, 300, 200}},
        {"centred, moved", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 200}, {100, 50}}, {1920, 1080},
         {885, 315, 450, 300}},
        {"full screen", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {2560, 720}, {0, 0, 2560, 720}},
    };
    GameObject* c = canvas();
    int i = 0;
    for (const Case& k : cases) {
        GameObject* w = widget(c, "w" + std::to_string(i++), k.layout);
        // The window changes after the widget is built, so the frame below has to lay it out again
        // at the new scale. At 1920 × 1080 that is 1.5: the corner's 20-unit margin becomes 30
        // pixels.
        setWindow(k.window.x, k.window.y);
        frame();
        expectRect(w->getComponent<RectTransform>()->screenRect(), k.want,
                   std::string(k.what) + " at " + std::to_string(int(k.window.x)) + "x" + std::to_string(int(k.window.y)));
        // Leaves only the next case's widget active on the shared canvas.
        w->setActive(false);
    }
}

TEST_F(Layout, ChildrenAnchorInsideTheirParent) {
    GameObject* c = canvas();
    GameObject* panel = widget(c, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300}, {0, 0}});
    GameObject* corner = widget(panel, "Corner", {{0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 10}});
    GameObject* fill = widget(panel, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}});
    frame();
    expectRect(panel->getComponent<RectTransform>()->screenRect(), {440, 210, 400, 300}, "panel");
    // The panel's bottom edge is at 210 + 300 = 510; 10 units up and 50 tall puts the child's top
    // at 450.
    expectRect(corner->getComponent<RectTransform>()->screenRect(), {450, 450, 50, 50}, "bottom-left child");
    expectRect(fill->getComponent<RectTransform>()->screenRect(), {450, 220, 380, 280}, "stretched child");

    // Scaling the parent scales the children about the parent's pivot.
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    frame();
    expectRect(panel->getComponent<RectTransform>()->screenRect(), {540, 285, 200, 150}, "scaled panel");
    // Offsets shrink with sizes: the panel's bottom left is now (540, 435), the margin 5 and the
    // side 25, so the top is 435 - 5 - 25 = 405.
    expectRect(corner->getComponent<RectTransform>()->screenRect(), {545, 405, 25, 25}, "child of scaled panel");
}

TEST_F(Layout, ScriptsMoveWidgetsThroughTheirTransformInReferenceUnits) {
    // The targets list steps widgets down by 87.36 units from 190.13 (a level's set-up).
    setWindow(1920, 1080);
    GameObject* c = canvas();
    GameObject* w = widget(c, "Books", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 80}, {0, 0}});
    frame();
    float y0 = w->getComponent<RectTransform>()->screenRect().y;
    w->transform().setLocalPosition({0, 190.13f - 87.36f, 0});
    frame();
    RectTransform* rt = w->getComponent<RectTransform>();
    // Moving up by 102.77 units lowers the screen y by 102.77 × 1.5, about 154.16 pixels.
    EXPECT_NEAR(rt->screenRect().y, y0 - (190.13f - 87.36f) * 1.5f, 0.01);
    EXPECT_NEAR(rt->anchoredPosition.y, 190.13f - 87.36f, 1e-4);  // mirrors the transform
    // Growing a panel by its size delta (the targets panel grows by 125).
    rt->sizeDelta.y += 125;
    frame();
    EXPECT_NEAR(rt->screenRect().height, (80 + 125) * 1.5f, 0.01);
}

TEST_F(Layout, SceneFilePositionsAndInactiveBranches) {
    writeScene("Hud", R"({"objects": [
      {"name": "Hud", "components": [{"type": "Canvas", "fields": {"sortOrder": 2}}], "children": [
        {"name": "Score", "components": [{"type": "RectTransform", "fields": {
            "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [240, 96],
            "anchoredPosition": [24, -24]}}]},
        {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}]}
      ]}
    ]})");
    ASSERT_TRUE(engine->loadSceneNow("Hud"));
    // The faulty value sits in the second object, so the logged path must carry index 1.
    writeScene("Over", R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fields": {"fillAmount": 3}}]},
                                       {"name": "Bad", "components": [{"type": "Image", "fields": {"fillAmount": "half"}}]}]})");
    {
        LogCapture log;
        EXPECT_FALSE(engine->loadSceneNow("Over")) << "a fill amount that is not a number is refused";
        EXPECT_EQ(linesWith(log, "/objects/1/components/0/fields/fillAmount"), 1u);
    }
    ASSERT_EQ(engine->activeScene()->name(), "Hud") << "the previous scene stays";
    frame();
    GameObject* score = engine->find("Hud/Score");
    ASSERT_NE(score, nullptr);
    expectRect(score->getComponent<RectTransform>()->screenRect(), {24, 24, 240, 96}, "score box");
    // The local position is measured from the anchor, here the top left, and not from the canvas's
    // centre.
    EXPECT_NEAR(score->transform().localPosition().x, 24, 1e-5);
    GameObject* hidden = engine->activeScene()->findPath("Hud/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(ui->screenPointOf(*hidden).has_value());
    auto p = ui->screenPointOf(*score);
    ASSERT_TRUE(p.has_value());
    // The point is the middle of the box: 24 + 240 / 2 = 144 and 24 + 96 / 2 = 72.
    EXPECT_NEAR(p->x, 144, 0.01);
    EXPECT_NEAR(p->y, 72, 0.01);
}

TEST_F(Layout, CanvasesDrawInSortOrderAndSwitchedOffOnesNotAtAll) {
    GameObject* top = canvas("Top", 5);
    GameObject* bottom = canvas("Bottom", -1);
    // Built by hand because canvas() makes root objects only, and this one must sit under Top.
    GameObject* inner = scene->createObject("Inner", top);
    inner->addComponent<Canvas>();
    widget(top, "a")->addComponent<Image>()->color = Color::hex(0xFF0000);
    widget(bottom, "b")->addComponent<Image>()->color = Color::hex(0x00FF00);
    widget(inner, "c")->addComponent<Image>()->color = Color::hex(0x0000FF);
    frame();
    ASSERT_EQ(ui->drawLists().size(), 3u);  // two root canvases and the immediate-mode GUI
    // Green tells the lists apart: 255 for Bottom's widget, 0 for Top's red one. An empty list
    // gives -1, so it can't pass for either.
    auto firstColour = [&](size_t i) { return list(i).vertices.empty() ? -1 : int(list(i).vertices[0].g); };
    EXPECT_EQ(firstColour(0), 255) << "the lower sort order draws first";
    // Four vertices for each plain image: the red one and the nested blue one.
    EXPECT_EQ(list(1).vertices.size(), 8u) << "the nested canvas draws inside its parent's list";
    inner->getComponent<Canvas>()->setEnabled(false);
    frame();
    EXPECT_EQ(list(1).vertices.size(), 4u) << "a switched-off nested canvas hides its subtree";
    bottom->getComponent<Canvas>()->setEnabled(false);
    frame();
    // Switching off a root canvas removes its whole list, leaving Top's and the immediate-mode
    // GUI's.
    EXPECT_EQ(ui->drawLists().size(), 2u);
}

}  // namespace
}  // namespace bb::test
