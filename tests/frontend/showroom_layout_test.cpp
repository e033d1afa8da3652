// The showroom as the game ships it: each pupil stands whole in the middle of the
// screen, big, and no strip or button lies over it or over another, on phones and tablets.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "frontend/frontend_fixture.h"
#include "frontend/gameplay.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui.h"

namespace bb::test {
namespace {

class ShowroomLayout : public FrontendTest {
protected:
    ShowroomLayout() {
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        ui = engine->addModule(std::make_unique<UiModule>());
        engine->input().setScreenSize({1280, 720});
        store().setInt(keys::TotalScore, 1800);
        open("Showroom", assetFile("scenes/Showroom.json"));
    }

    // The pupil's outline on the screen (top-left origin, as the UI's rectangles).
    Rect onScreen(GameObject& model) { return screenOutline(*at("Main Camera")->getComponent<Camera>(), model); }

    UiModule* ui = nullptr;
};

TEST_F(ShowroomLayout, EachPupilStandsWholeAndBigWithThePriceAndButtonsClearOfItOnWideAndSquarerScreens) {
    auto* shop = at("Showroom")->getComponent<gameplay>();
    ASSERT_NE(shop, nullptr);
    const char* widgets[] = {"MainCanvas/Title", "MainCanvas/Score", "MainCanvas/Stats", "MainCanvas/Back", "MainCanvas/Next",
                             "MainCanvas/Price", "MainCanvas/Lock",  "MainCanvas/Buy",   "MainCanvas/Play"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(fmt::format("pupil {}", k));
        if (k > 0) shop->nextteam();
        seconds(2);  // the camera glides to the pupil's spot
        if (k == 1) {
            EXPECT_TRUE(shown("MainCanvas/Price")) << "a pupil to buy shows its price";
        }
        for (Vec2 screen : {Vec2(1280, 720), Vec2(1024, 768), Vec2(2340, 1080)}) {
            SCOPED_TRACE(fmt::format("{} x {}", screen.x, screen.y));
            engine->input().setScreenSize(screen);
            step(1);
            ui->layoutNow(*engine);
            GameObject* model = at(fmt::format("Models/Pupil{}", k));
            ASSERT_NE(model, nullptr);
            Rect pupil = onScreen(*model);
            EXPECT_TRUE(pupil.x >= 0 && pupil.y >= 0 && pupil.x + pupil.width <= screen.x &&
                        pupil.y + pupil.height <= screen.y)
                << "cut at the edge";
            EXPECT_GT(pupil.height, 0.4f * screen.y) << "big on the screen";
            std::vector<Rect> seen;
            for (const char* path : widgets) {
                GameObject* w = at(path);
                if (!w || !w->activeInHierarchy()) continue;
                Rect r = w->getComponent<RectTransform>()->screenRect();
                EXPECT_FALSE(overlap(pupil, r)) << path << " lies over the pupil";
                for (const Rect& o : seen) EXPECT_FALSE(overlap(o, r)) << path << " lies over another widget";
                seen.push_back(r);
            }
            EXPECT_GE(seen.size(), 6u);
        }
    }
}

}  // namespace
}  // namespace bb::test
