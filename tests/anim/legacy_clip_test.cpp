// Legacy clips played by name: play, cross-fade, queue, stop, speed and layers.
#include "anim/anim_fixture.h"

namespace bb::test {
namespace {

class LegacyClipTest : public AnimTest {
protected:
    LegacyClipTest() {
        anim = model->addComponent<Animation>();
        anim->playAutomatically = false;
        anim->clipSet = "t";
    }
    Animation* anim = nullptr;
};

TEST_F(LegacyClipTest, PlayStartsAClipAndStopsTheOthersOfItsLayer) {
    ASSERT_TRUE(anim->play("legs"));
    step(1);
    EXPECT_NEAR(turn(rig::LegL).x, 30, 0.01);
    anim->play("kick");
    step(1);
    EXPECT_FALSE(anim->isPlaying("legs"));
    EXPECT_NEAR(turn(rig::LegL).x, -60, 0.01);
    // A "once" clip stops at its end and the part goes back to rest.
    step(30, 0.02);
    EXPECT_FALSE(anim->isPlaying("kick"));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(LegacyClipTest, CrossFadeTakesItsTimeAndEndsWithOnlyTheNewClip) {
    anim->play("rest");
    step(1);
    anim->crossFade("wave", 0.2f);
    step(5, 0.02);  // half way: eased 0.5
    EXPECT_NEAR(lift(), 0.5, 1e-3);
    EXPECT_TRUE(anim->isPlaying("rest"));
    step(6, 0.02);
    EXPECT_NEAR(lift(), 1, 1e-4);
    EXPECT_NEAR(turn(rig::ArmR).z, 90, 0.01);
    EXPECT_FALSE(anim->isPlaying("rest"));  // faded out and stopped
    EXPECT_TRUE(anim->isPlaying("wave"));
}

TEST_F(LegacyClipTest, QueuedClipStartsWhenTheLayerIsFree) {
    anim->play("kick");  // 0.5 s, once
    anim->playQueued("wave");
    step(10, 0.02);
    EXPECT_TRUE(anim->isPlaying("kick"));
    EXPECT_FALSE(anim->isPlaying("wave"));
    step(20, 0.02);
    EXPECT_FALSE(anim->isPlaying("kick"));
    EXPECT_TRUE(anim->isPlaying("wave"));
    // With nothing playing, a queued clip plays at once.
    anim->stop();
    anim->playQueued("legs");
    EXPECT_TRUE(anim->isPlaying("legs"));
}

TEST_F(LegacyClipTest, HigherLayerOverridesOnlyThePartsItMoves) {
    anim->state("hurt")->layer = 10;
    anim->play("wave");
    anim->play("hurt");  // another layer: wave keeps playing
    step(1);
    EXPECT_TRUE(anim->isPlaying("wave"));
    EXPECT_NEAR(turn(rig::ArmR).x, -90, 0.05);  // hurt covers the arm
    EXPECT_NEAR(lift(), 1, 1e-4);               // the hips are still wave's
    step(15, 0.02);                             // hurt (0.2 s, once) is over
    EXPECT_NEAR(turn(rig::ArmR).z, 90, 0.05);
}

TEST_F(LegacyClipTest, SpeedStopAndClampedClips) {
    anim->state("rise")->speed = 2;
    anim->play("rise");  // linear 0..1 over 1 s, clamped
    step(10, 0.02);
    EXPECT_NEAR(lift(), 0.4, 1e-3);
    step(40, 0.02);
    EXPECT_NEAR(lift(), 1, 1e-4);  // holds its last frame
    EXPECT_TRUE(anim->isPlaying("rise"));
    anim->stop("rise");
    step(1);
    EXPECT_FALSE(anim->isPlaying());
    // Stopped: the parts are left where they were, for scripts to move.
    part(rig::Hips).setLocalPosition({0, 5, 0});
    step(1);
    EXPECT_FLOAT_EQ(part(rig::Hips).localPosition().y, 5);
}

TEST_F(LegacyClipTest, UnknownClipIsIgnoredWithOneLine) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(anim->play("walk_loop"));
        anim->crossFade("walk_loop");
        EXPECT_EQ(anim->state("walk_loop"), nullptr);
    }
    step(1);
    EXPECT_EQ(linesWith(log, "no clip \"walk_loop\""), 1u);
}

TEST_F(LegacyClipTest, AClipFieldPlaysWithoutBeingListedFirst) {
    GameObject* deer = buildHumanoidRig(*scene, "Deer");
    auto* a = deer->addComponent<Animation>();
    AssetRef<AnimationClip> moving{"t/legs", Assets::get().load<AnimationClip>("t/legs")};
    EXPECT_EQ(a->clipCount(), 0u);
    a->crossFade(moving, 0.2f);
    EXPECT_TRUE(a->isPlaying("legs"));
    a->state(moving)->layer = 10;
    EXPECT_EQ(a->state("legs")->layer, 10);
    EXPECT_EQ(a->clipCount(), 1u);
    LogCapture log;
    EXPECT_FALSE(a->play(AssetRef<AnimationClip>{"t/missing", nullptr}));
    EXPECT_FALSE(a->play(AssetRef<AnimationClip>{}));  // an empty field: nothing, silently
    EXPECT_EQ(linesWith(log, "no clip \"missing\""), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LegacyClipTest, DefaultClipPlaysWhenSwitchedOn) {
    GameObject* panel = scene->createObject("GameOverPanel");
    panel->setActive(false);
    auto* a = panel->addComponent<Animation>();
    a->clip.name = "t/bob";
    a->clip.ptr = Assets::get().load<AnimationClip>("t/bob");
    ASSERT_TRUE(a->clip);
    panel->setActive(true);
    EXPECT_TRUE(a->isPlaying("bob"));
}

// The shipped panel clips move the panel object itself ("GameOver_Open" pops it in).
TEST_F(AnimTest, PanelPopsInThroughItsOwnScaleAndHoldsTheEnd) {
    Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
    GameObject* panel = scene->createObject("gameOverPanel");
    panel->transform().setPosition({3, 4, 0});
    auto* a = panel->addComponent<Animation>();
    a->clipSet = "ui";
    ASSERT_TRUE(a->play("GameOver_Open"));
    step(1, 0.001);
    EXPECT_NEAR(panel->transform().localScale().x, 0.85f, 0.01f);
    step(17, 0.01);  // at its peak
    EXPECT_NEAR(panel->transform().localScale().x, 1.05f, 0.01f);
    step(20, 0.01);
    EXPECT_NEAR(panel->transform().localScale().x, 1, 1e-4);
    EXPECT_FLOAT_EQ(panel->transform().localScale().z, 1);
    EXPECT_EQ(panel->transform().position(), Vec3(3, 4, 0));  // only its scale is the clip's
}

}  // namespace
}  // namespace bb::test
