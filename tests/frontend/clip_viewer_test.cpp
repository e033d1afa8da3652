// The clip viewer scene as shipped: a tap on one of the sixteen buttons down the left
// cross-fades the dinosaur to that button's clip.
#include <gtest/gtest.h>

#include "cutscenes/Play_animations.h"
#include "frontend/frontend_fixture.h"
#include "platform/anim/animation.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/ui/ui.h"

namespace bb::test {
namespace {

class ClipViewerTest : public FrontendTest {
protected:
    ClipViewerTest() {
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        engine->addModule(std::make_unique<UiModule>());
        engine->input().setScreenSize({1280, 720});
        writeScene("ClipViewer", assetFile("scenes/ClipViewer.json"));
        EXPECT_TRUE(engine->loadSceneNow("ClipViewer"));
        step(2);  // started, then the buttons drawn once
        anim = at("Dino")->getComponent<Animation>();
    }
    // A finger down and up at a window point (origin top left), a frame each.
    void tap(Vec2 topLeft) {
        const Vec2 p{topLeft.x, 720 - topLeft.y};
        engine->input().injectTouch(3, p, TouchPhase::Began);
        step(1);
        engine->input().injectTouch(3, p, TouchPhase::Ended);
        step(1);
    }
    // The middle of button k: 80 × 20 at x 50, the first at y 50, each next 25 lower.
    static Vec2 button(size_t k) { return {90, 60 + 25 * static_cast<float>(k)}; }
    Animation* anim = nullptr;
};

TEST_F(ClipViewerTest, EveryButtonCrossFadesTheDinosaurToItsClip) {
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->isPlaying("idle")) << "the viewer opens on the idle clip";
    std::string before = "idle";
    for (size_t k = 1; k < Play_animations::kButtons.size(); ++k) {
        const std::string clip = Play_animations::kButtons[k].clip;
        SCOPED_TRACE(Play_animations::kButtons[k].button);
        ASSERT_TRUE(anim->hasClip(clip));
        tap(button(k));
        step(1);  // the press is read as the buttons are drawn, after this frame's pose
        AnimationState* now = anim->state(clip);
        AnimationState* old = anim->state(before);
        ASSERT_TRUE(now && old);
        EXPECT_TRUE(now->enabled);
        // A blend, not a cut: the old clip is still partly on screen a frame later.
        EXPECT_GT(now->weight, 0.0f);
        EXPECT_LT(now->weight, 1.0f);
        EXPECT_GT(old->weight, 0.0f);
        seconds(0.32);  // the fade is 0.3 s; the shortest clip plays 0.4 s
        EXPECT_FLOAT_EQ(now->weight, 1.0f);
        EXPECT_FLOAT_EQ(old->weight, 0.0f);
        before = clip;
    }
    tap(button(0));
    seconds(0.5);
    EXPECT_FLOAT_EQ(anim->state("idle")->weight, 1.0f);
}

TEST_F(ClipViewerTest, ATapBesideTheColumnPlaysNothingNew) {
    for (Vec2 p : {Vec2{40, 60}, Vec2{135, 60}, Vec2{90, 47}, Vec2{90, 72}, Vec2{90, 450}}) {
        tap(p);
        seconds(0.5);
        EXPECT_FLOAT_EQ(anim->state("idle")->weight, 1.0f) << p.x << ", " << p.y;
    }
}

}  // namespace
}  // namespace bb::test
