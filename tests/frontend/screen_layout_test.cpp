// The front end's screens as the game ships them: no strip, button or panel lies over
// another or leaves the screen, on 16:9 phones, 4:3 tablets and 19.5:9 phones alike.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "frontend/frontend_fixture.h"
#include "cutscenes/TaskHint.h"
#include "platform/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui.h"

namespace bb::test {
namespace {

// Opens the shipped scene files and measures what a player would see: widget rectangles, the
// outlines of people and objects on the screen, and the camera's angle. Tests store the keys that
// steer a scene before opening it, and then let it run to the moment of interest. For a new screen
// shape the order is fixed: set the size, run a frame, and only then lay out or measure, because
// earlier results belong to the previous shape.
class FrontEndLayout : public FrontendTest {
protected:
    FrontEndLayout() {
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        // The engine takes ownership of the module; ui is a borrowed pointer for calling layoutNow
        // and must not be deleted.
        ui = engine->addModule(std::make_unique<UiModule>());
    }

    // No widget drawn on the screen's canvases (drawnWidgets) overlaps another or leaves
    // the screen, at each screen shape.
    void expectNothingOverlaps() {
        for (Vec2 s : {Vec2(1280, 720), Vec2(1024, 768), Vec2(2340, 1080)}) {
            SCOPED_TRACE(fmt::format("{} x {}", s.x, s.y));
            engine->input().setScreenSize(s);
            step(1);
            ui->layoutNow(*engine);
            const std::vector<DrawnWidget> boxes = drawnWidgets(*engine);
            // Without this check an empty screen would pass, since the loops below would have
            // nothing to compare.
            EXPECT_GE(boxes.size(), 1u);
            for (size_t i = 0; i < boxes.size(); ++i) {
                const Rect& a = boxes[i].r;
                // The far edges get half a pixel of tolerance for rounding; the near ones must not
                // go below 0.
                EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= s.x + 0.5f && a.y + a.height <= s.y + 0.5f)
                    << boxes[i].path << " leaves the screen";
                // Starting at i + 1 compares a pair once and keeps a widget from being compared
                // with itself: three boxes give 0-1, 0-2 and 1-2.
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(overlap(a, boxes[j].r)) << boxes[i].path << " overlaps " << boxes[j].path;
            }
        }
    }

    // The menu from its start until its buttons are up (the camera circles all along).
    void openMenu() {
        store().setInt(keys::PrivacyPolicy, 1);
        open("MainMenu", assetFile("scenes/MainMenu.json"));
        // The wait ends as soon as Play shows. The limit of 1800 frames turns a menu that does not
        // come up into a failed check instead of an endless loop.
        for (int i = 0; i < 30 * 60 && !shown("MainCanvas/Play"); ++i) step(1);
        ASSERT_TRUE(shown("MainCanvas/Play"));
    }

    UiModule* ui = nullptr;
};

TEST_F(FrontEndLayout, NothingOverlapsOnAnyFrontEndScreenOnWideAndSquarerScreens) {
    // Class Selection is listed twice, because its two visits look different: with the bus arrival
    // it is measured after 10.5 s, without it after 3 s.
    const struct {
        const char* scene;
        int tutorial;    // "Tutorial": 1 plays the class selection's bus arrival
        double seconds;  // when the screen is what a child acts on
    } screens[] = {{"MainMenu", 0, 16}, {"CrazyLevelScene", 0, 2}, {"Class Selection", 0, 3},
                   {"Class Selection", 1, 10.5}, {"Showroom", 0, 2}, {"CutScene", 0, 3.5}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(fmt::format("{} at {} s", sc.scene, sc.seconds));
        store().setInt(keys::PrivacyPolicy, 1);
        store().setInt(keys::Tutorial, sc.tutorial);
        open(sc.scene, assetFile(std::string("scenes/") + sc.scene + ".json"));
        seconds(sc.seconds);
        expectNothingOverlaps();
    }
}

TEST_F(FrontEndLayout, TheMenusCrowdStaysClearOfItsButtonsAllRoundTheCamerasCircle) {
    openMenu();
    Camera* cam = at("Main Camera")->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    std::vector<GameObject*> crowd;
    for (GameObject* g : at("Stage")->children())
        if (g->findChild("Model")) crowd.push_back(g);
    // People are recognised by their "Model" child. If that name changed, the list would be empty
    // and the loops below would pass without checking anyone.
    ASSERT_GE(crowd.size(), 6u);
    const char* buttons[] = {"MainCanvas/Player1", "MainCanvas/Player2", "MainCanvas/Modes", "MainCanvas/Parents",
                             "MainCanvas/Title", "MainCanvas/Play"};
    // The camera turns 20 degrees a second: 18 s is the whole circle.
    for (int t = 0; t < 36; ++t) {
        for (Vec2 s : {Vec2(1280, 720), Vec2(1024, 768), Vec2(2340, 1080)}) {
            SCOPED_TRACE(fmt::format("{} s, {} x {}", t * 0.5, s.x, s.y));
            engine->input().setScreenSize(s);
            step(1);
            ui->layoutNow(*engine);
            for (GameObject* person : crowd) {
                // The outline is taken anew for each shape and moment, since both the camera's
                // turn and the screen's proportions move it.
                Rect outline = screenOutline(*cam, *person);
                for (const char* b : buttons) {
                    Rect r = at(b)->getComponent<RectTransform>()->screenRect();
                    EXPECT_FALSE(overlap(outline, r))
                        << person->name() << " stands behind " << b;
                }
            }
        }
        // Half a second turns the camera by 10 degrees, so 36 rounds make the full 360; the single
        // frames run for the shapes add a little more.
        seconds(0.5);
    }
}

TEST_F(FrontEndLayout, TheMenuCameraKeepsItsWidthOnNarrowScreensAndItsFramingOnWideOnes) {
    openMenu();
    Camera* cam = at("Main Camera")->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    const float framed = cam->fieldOfView;
    // Half the view's width at distance 1 is the tangent of half the angle times width over
    // height. To keep it at 4:3, the tangent has to grow by 16/9 divided by 4/3, which is 4/3.
    const float framedWidth = std::tan(framed * 0.5f * kDeg2Rad) * 16.0f / 9.0f;
    // Turned and resized in turn: each shape's view, whatever came before.
    for (Vec2 s : {Vec2(1024, 768), Vec2(768, 1024), Vec2(1280, 720), Vec2(2340, 1080), Vec2(1024, 768),
                   Vec2(1920, 1080)}) {
        SCOPED_TRACE(fmt::format("{} x {}", s.x, s.y));
        engine->input().setScreenSize(s);
        step(1);
        const float width = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad) * s.x / s.y;
        // The small tolerance lets 1280 x 720 count as 16:9 despite rounding. From there upwards
        // the angle itself must stay; below it the width must.
        if (s.x / s.y >= 16.0f / 9.0f - 1e-3f) EXPECT_FLOAT_EQ(cam->fieldOfView, framed);
        else EXPECT_NEAR(width, framedWidth, 1e-3f) << "as wide as at 16:9";
    }
    // A script that zooms sets the framing: on the narrow screen the zoom keeps its width too.
    engine->input().setScreenSize({1024, 768});
    step(1);
    // The 40 degrees count as the framing for 16:9. At 4:3 the angle becomes about 51.8 degrees,
    // and back at 16:9 it must be 40 again, so the widened angle may not be taken for a new
    // framing.
    cam->fieldOfView = 40;
    step(1);
    EXPECT_NEAR(std::tan(cam->fieldOfView * 0.5f * kDeg2Rad) * 4.0f / 3.0f, std::tan(20 * kDeg2Rad) * 16.0f / 9.0f, 1e-3f);
    engine->input().setScreenSize({1920, 1080});
    step(1);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
}

TEST_F(FrontEndLayout, ALaterVisitToTheClassesShowsNothingOfTheSceneAroundTheirPanel) {
    store().setInt(keys::PrivacyPolicy, 1);
    store().setInt(keys::Tutorial, 0);  // the bus has come before
    open("Class Selection", assetFile("scenes/Class Selection.json"));
    seconds(1);
    Camera* cam = at("Main Camera")->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    std::vector<MeshRenderer*> shown;
    engine->activeScene()->forEachObject([&](GameObject* g) {
        if (auto* mr = g->getComponent<MeshRenderer>(); mr && g->activeInHierarchy()) shown.push_back(mr);
    });
    for (Vec2 s : {Vec2(1280, 720), Vec2(1024, 768)}) {
        SCOPED_TRACE(fmt::format("{} x {}", s.x, s.y));
        engine->input().setScreenSize(s);
        step(1);
        for (MeshRenderer* mr : shown) {
            const Bounds b = mr->worldBounds();
            for (int i = 0; i < 8; ++i) {
                // The three bits of i choose the smaller or larger side on x, y and z, which gives
                // the box's eight corners: 0 takes the three minima, 5 takes max x, min y and max
                // z.
                const Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
                const Vec3 p = cam->worldToScreenPoint(c);
                // A corner with p.z of 0 or less is not in front of the camera, so its x and y do
                // not matter. One in front must fall outside the screen.
                EXPECT_FALSE(p.z > 0 && p.x >= 0 && p.x <= s.x && p.y >= 0 && p.y <= s.y)
                    << mr->gameObject().path() << " shows behind the panel's edges";
            }
        }
    }
}

TEST_F(FrontEndLayout, TheWordsAChildMustActOnAreAlsoSaid) {
    const struct {
        const char* scene;
        int tutorial;
        double seconds;
        const char* words;  // the object whose words are said as it shows
    } screens[] = {{"Class Selection", 1, 10.5, "Canvas/DoorInstruction"},
                   {"Class Selection", 0, 3, "Canvas/Panel/Title"},
                   {"CrazyLevelScene", 0, 2, "Canvas/Title"},
                   {"Showroom", 0, 0.5, "MainCanvas/Title"}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(sc.scene);
        store().setInt(keys::PrivacyPolicy, 1);
        store().setInt(keys::Tutorial, sc.tutorial);
        open(sc.scene, assetFile(std::string("scenes/") + sc.scene + ".json"));
        seconds(sc.seconds);
        ASSERT_TRUE(shown(sc.words));
        GameObject* g = at(sc.words);
        auto* hint = g->getComponent<TaskHint>();
        auto* voice = g->getComponent<AudioSource>();
        // Both components must sit on the object that shows the words; the ASSERT stops the test
        // before a null pointer is used.
        ASSERT_TRUE(hint && voice);
        EXPECT_TRUE(hint->said());
        EXPECT_FALSE(hint->Sound.name.empty());
        // said() covers the hint's side. This lookup adds that the clip it names exists as an .ogg
        // file under the asset roots.
        EXPECT_FALSE(Assets::get().findFile("audio/" + hint->Sound.name + ".ogg").empty()) << hint->Sound.name << " is built";
    }
}

}  // namespace
}  // namespace bb::test
