// A video shown in a canvas: the player's picture drawn in the widget's rectangle.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/ui/ui.h"
#include "video/video_fixture.h"

namespace bb::test {
namespace {

using ScreenTest = VideoTest;

// Puts a VideoScreen widget on a canvas, points it at the fixture's player and reads the UI's 2D
// draw lists after a step. The command that uses the player's texture gives the picture's place on
// screen, which is compared with the fitted rectangle.
TEST_F(ScreenTest, TheScreenDrawsThePictureFittedInItsRectangle) {
    UiModule* ui = engine->addModule(std::make_unique<UiModule>());
    ui->setDrawTarget(&textures);
    engine->input().setScreenSize({1280, 720});
    Scene& s = *engine->activeScene();
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* w = s.createObject("Screen", canvas);
    w->addComponent<RectTransform>()->sizeDelta = {640, 480};
    auto* vs = w->addComponent<VideoScreen>();
    vs->player = Ref<VideoPlayer>(player);

    // The player's object is still inactive here, so there is no picture to draw.
    step();
    for (const DrawList2D* l : ui->drawLists()) EXPECT_TRUE(l->commands.empty()) << "nothing before the first picture";

    show("short");
    step();
    ASSERT_TRUE(player->texture());
    const DrawCommand2D* cmd = nullptr;
    const DrawList2D* list = nullptr;
    for (const DrawList2D* l : ui->drawLists())
        for (const DrawCommand2D& c : l->commands)
            if (c.texture == player->texture()) cmd = &c, list = l;
    ASSERT_NE(cmd, nullptr) << "the picture is drawn with the player's texture";
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    // The command names a range of indices, and each index picks a vertex of the same list; their
    // bounds are the drawn rectangle.
    for (uint32_t i = cmd->firstIndex; i < cmd->firstIndex + cmd->indexCount; ++i) {
        const Vertex2D& v = list->vertices[list->indices[i]];
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    // 640 × 480 in the middle of the window; the 16:9 picture keeps its shape.
    EXPECT_NEAR(x0, 320, 1);
    EXPECT_NEAR(x1, 960, 1);
    // 640 wide at 64:36 is 360 high, centred in 720: 180 to 540. Stretched to the widget it would
    // run from 120 to 600.
    EXPECT_NEAR(y0, 180, 1);
    EXPECT_NEAR(y1, 540, 1);
}

}  // namespace
}  // namespace bb::test
