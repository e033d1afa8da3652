// The video player: pictures on the engine's clock, its end reported, its sound,
// and clips that cannot be played.
#include <gtest/gtest.h>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "video/video_fixture.h"

namespace bb::test {
namespace {

// Plays the fixture's one-second clip through a VideoPlayer and checks what the player reports
// after chosen amounts of engine time: pictures, clip time, ends, trace events, texture calls and
// voices. A test first sets the callback or loop flag it needs, then show() names the clip and
// activates the screen object, which starts playback, and run() or step() moves the clock.
// EndListener counts ends that arrive through a binding in a scene file instead of through the
// finished callback.
class EndListener : public Behaviour {
public:
    int ends = 0;
    static void reflect(ClassBuilder<EndListener>& c) { c.op("VideoDone", &EndListener::VideoDone); }
    void VideoDone() { ++ends; }
};
// The static object's constructor runs before main, so the type name is known by the time a scene
// that uses it is loaded.
struct Registered {
    Registered() { ClassRegistry::get().add<EndListener>("EndListener"); }
} registered;

using PlayerTest = VideoTest;

TEST_F(PlayerTest, AClipPlaysOnTheEngineClockAndReportsItsEndOnce) {
    int ends = 0;
    player->finished = [&](VideoPlayer& p) {
        ++ends;
        EXPECT_FALSE(p.isPlaying());
    };
    // No frame is stepped before the checks below: activation alone must prepare the clip and show
    // its first picture.
    show("short");
    ASSERT_TRUE(player->isPrepared());
    EXPECT_EQ(player->width(), 64);
    EXPECT_EQ(player->height(), 36);
    EXPECT_NEAR(player->length(), 1.0, 0.1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->picturesShown(), 1u) << "the first picture is there at once";

    // 27 frames of 1/30 s stay short of the end; the six frames of the next run reach 1.1 s and
    // pass it.
    run(0.9);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(player->clipTime(), 0.9, 0.02);
    run(0.2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->picturesShown(), 10u) << "one picture each tenth of a second, none skipped at 30 frames a second";
    // Another second after the end shows that the callback is not repeated.
    run(1.0);
    EXPECT_EQ(ends, 1);

    // Writing ends before the file is read back; the fixture's destructor then calls close() a
    // second time.
    Trace::close();
    auto v = events("video");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0]["event"], "play");
    EXPECT_EQ(v[1]["event"], "end");
    EXPECT_EQ(v[1]["clip"], "short");
}

TEST_F(PlayerTest, ASlowFrameSkipsPicturesNotTime) {
    show("short");
    // A single frame of 0.55 s: the picture due is the one from 0.5 s, and those from 0.1 to 0.4 s
    // are passed over.
    step(1, 0.55);
    EXPECT_NEAR(player->clipTime(), 0.55, 1e-6);
    EXPECT_EQ(textures.updated, 1) << "only the picture due is put in the texture";
    step(1, 0.5);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(PlayerTest, TheVideoPlaysOnWhileTheGameIsPaused) {
    show("short");
    // With scaled time standing still, the clip can only reach its end on unscaled time.
    engine->time().setTimeScale(0);
    run(1.2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->timesFinished(), 1);
}

TEST_F(PlayerTest, PauseHoldsThePictureAndPlayGoesOn) {
    show("short");
    run(0.4);
    player->pause();
    double at = player->clipTime();
    // Longer than the 0.6 s left, so a clock that ran on through the pause would finish the clip
    // here.
    run(2.0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->isPaused());
    EXPECT_DOUBLE_EQ(player->clipTime(), at);
    player->play();
    run(0.7);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->timesFinished(), 1);
}

TEST_F(PlayerTest, ALoopStartsAgainAndReportsEveryEnd) {
    player->loop = true;
    show("short");
    // The ends fall near 1, 2 and 3 s, which leaves about 0.05 s of the fourth round.
    run(3.05);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->timesFinished(), 3);
    EXPECT_LT(player->clipTime(), 0.2);
}

TEST_F(PlayerTest, HidingThePlayerStopsItAndShowingItStartsAgain) {
    show("short");
    run(0.5);
    screen->setActive(false);
    EXPECT_FALSE(player->isPlaying());
    screen->setActive(true);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->clipTime(), 0);
    run(1.1);
    // The run cut off at 0.5 s does not count as an end.
    EXPECT_EQ(player->timesFinished(), 1);
}

TEST_F(PlayerTest, TheEndCallsTheOperationsBoundInTheSceneFile) {
    writeScene("Menu", R"({"objects": [
      {"name": "Menu", "components": [{"type": "EndListener"}]},
      {"name": "Intro", "components": [{"type": "VideoPlayer", "fields": {"clip": "short", "volume": 0.5,
         "onFinished": [{"target": "Menu", "component": "EndListener", "operation": "VideoDone"}]}}]}]})");
    ASSERT_TRUE(engine->loadSceneNow("Menu"));
    auto* v = engine->find("Intro")->getComponent<VideoPlayer>();
    // This player belongs to the loaded scene, not to the fixture, and is handed the factory only
    // after the load.
    v->setTextureFactory(&textures);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_FLOAT_EQ(v->volume, 0.5f);
    run(1.2);
    EXPECT_EQ(engine->find("Menu")->getComponent<EndListener>()->ends, 1);
}

TEST_F(PlayerTest, PicturesGoIntoOneTextureThatIsFreedWithThePlayer) {
    show("short");
    run(1.1);
    EXPECT_EQ(textures.created, 1);
    EXPECT_EQ(textures.width, 64);
    // Ten pictures are shown: the first arrives with create(), the other nine with update().
    EXPECT_EQ(textures.updated, 9);
    EXPECT_TRUE(player->texture());
    engine->destroy(screen);
    step();
    EXPECT_EQ(textures.destroyed, 1);
}

TEST_F(PlayerTest, AClipThatCannotBePlayedIsSaidAndEndsAtOnce) {
    struct Case {
        const char* clip;
        const char* bytes;  // nullptr: no file
        const char* line;
    };
    const Case cases[] = {
        {"absent", nullptr, "video \"absent\": no file video/absent.webm or video/absent.mp4"},
        {"garbage", "not a video at all", "video \"garbage\": video/garbage.webm: not a readable video file"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the player opens the file.
        if (c.bytes) std::ofstream(clips_->file(std::string("video/") + c.clip + ".webm")) << c.bytes;
        LogCapture log;
        int ends = 0;
        player->finished = [&](VideoPlayer&) { ++ends; };
        // The case before leaves the screen active; it must go inactive for show() to be a new
        // activation.
        screen->setActive(false);
        show(c.clip);
        EXPECT_TRUE(log.contains(c.line)) << c.clip << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        step(2);
        EXPECT_EQ(ends, 1) << c.clip;
        EXPECT_FALSE(player->isPlaying());
        EXPECT_TRUE(player->failed());
        EXPECT_TRUE(player->picture().empty());
    }
}

TEST_F(PlayerTest, AFileCutShortPlaysWhatItHasAndStillEnds) {
    std::ifstream in(clips_->file("video/short.webm"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Half the bytes still open as a clip, but the data stops before the length is reached.
    std::ofstream(clips_->file("video/cut.webm"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    int ends = 0;
    player->finished = [&](VideoPlayer&) { ++ends; };
    show("cut");
    ASSERT_TRUE(player->isPrepared());
    run(3.0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_GT(player->picturesShown(), 0u);
}

// Unlike a missing file, an empty name is no failure: no log line and no reported end.
TEST_F(PlayerTest, AnEmptyClipNameDoesNothing) {
    LogCapture log;
    show("");
    step(3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->timesFinished(), 0);
    EXPECT_TRUE(log.lines().empty());
}

class PlayerSoundTest : public VideoTest {
protected:
    // Asks for a real device; the fixture selects SDL's dummy driver unless the environment
    // already names one.
    PlayerSoundTest() : VideoTest(true) {}
};

// No frame is stepped between the calls, so each must change the device's voices at once.
TEST_F(PlayerSoundTest, ItsSoundPlaysWithThePicturesAndStopsWithThem) {
    ASSERT_TRUE(audio->deviceOpen());
    show("short");
    EXPECT_EQ(audio->voicesOnDevice(), 1u);
    player->pause();
    EXPECT_EQ(audio->voicesOnDevice(), 0u);
    player->play();
    EXPECT_EQ(audio->voicesOnDevice(), 1u);
    player->stop();
    EXPECT_EQ(audio->voicesOnDevice(), 0u);
}

}  // namespace
}  // namespace bb::test
