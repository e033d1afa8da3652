// Audio sources: what plays, for how long, and what the trace of a run says.
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/ui/ui_module.h"

namespace bb::test {
namespace {

using SourceTest = AudioTest;

// The trace is closed before it is read back, so that the events are in the file; the other tests
// here keep the same order.
TEST_F(SourceTest, AOneShotIsReportedToTheTraceWithClipVolumeAndObject) {
    source->playOneShot(std::string("beep"), 0.7f);
    Trace::close();
    auto s = sounds();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["clip"], "beep");
    EXPECT_FLOAT_EQ(s[0]["volume"].get<float>(), 0.7f);
    EXPECT_EQ(s[0]["object"], "Speaker");
}

TEST_F(SourceTest, AnEmptyClipIsSkippedSilently) {
    LogCapture log;
    source->playOneShot(std::string(), 1);
    // The empty name and the empty reference go through different overloads, and both must be
    // quiet.
    source->playOneShot(AssetRef<AudioClip>{}, 1);
    source->play();  // no clip assigned
    Trace::close();
    EXPECT_TRUE(sounds().empty());
    // An unassigned clip is a normal state and not an error, unlike a name that finds no file, so
    // nothing is logged.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceTest, SeveralOneShotsPlayAtOnceEachForItsOwnLength) {
    source->playOneShot(std::string("beep"), 1);  // 0.5 s
    source->playOneShot(std::string("tone"), 1);  // 2 s
    source->playOneShot(std::string("beep"), 0.5f);
    EXPECT_EQ(source->playingOneShots(), 3u);
    seconds(0.6);
    // At 0.6 s both 0.5 s beeps are over, whatever their volume, and the tone is left. At 2.1 s
    // that has ended too.
    EXPECT_EQ(source->playingOneShots(), 1u);
    seconds(1.5);
    EXPECT_EQ(source->playingOneShots(), 0u);
    Trace::close();
    EXPECT_EQ(sounds().size(), 3u);
}

TEST_F(SourceTest, TheOwnClipPlaysForItsLengthOrLoopsUntilStopped) {
    source->clip.name = "tone";
    source->play();
    EXPECT_TRUE(source->isPlaying());
    seconds(1.0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.0, 0.05);
    // Together with the second above this makes 2.1 s, just past the end of the 2 s clip.
    seconds(1.1);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->play();
    // Two and a half rounds of the clip, so it must have started over at least twice.
    seconds(5.0);
    EXPECT_TRUE(source->isPlaying());
    source->playOneShot(std::string("tone"), 1);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->playingOneShots(), 0u) << "stop ends the one-shots too";
}

TEST_F(SourceTest, SoundKeepsRealTimeWhenTheGameIsPaused) {
    source->clip.name = "beep";
    source->play();
    // With the time scale at 0 game time stands still, so only a clock that ignores the scale can
    // bring the 0.5 s beep to its end.
    engine->time().setTimeScale(0);
    seconds(0.6);
    EXPECT_FALSE(source->isPlaying()) << "a click in the pause menu is heard at once and ends";
}

TEST_F(SourceTest, PlayOnAwakeStartsTheClipEachTimeTheSourceIsShown) {
    GameObject* g = engine->activeScene()->createObject("Jingle");
    // Hidden before the source is added, so that the source does not wake up while its clip is
    // still unnamed.
    g->setActive(false);
    auto* s = g->addComponent<AudioSource>();
    s->clip.name = "beep";
    EXPECT_FALSE(s->isPlaying());
    g->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    g->setActive(false);
    EXPECT_FALSE(s->isPlaying()) << "a hidden source falls silent";
    g->setActive(true);
    Trace::close();
    // One event for each time the object was shown: clips started by playOnAwake are traced like
    // those played by call.
    EXPECT_EQ(sounds().size(), 2u);
}

TEST_F(SourceTest, ADisabledSourcePlaysNothingAndSaysSoOnce) {
    LogCapture log;
    source->setEnabled(false);
    source->playOneShot(std::string("beep"), 1);
    source->playOneShot(std::string("beep"), 1);
    EXPECT_EQ(source->playingOneShots(), 0u);
    // Two ignored calls, one line: a script that plays a sound each frame on a disabled source
    // does not flood the log.
    EXPECT_EQ(log.count("AudioSource on \"Speaker\": playOneShot ignored: the source is not active and enabled"), 1u);
}

TEST_F(SourceTest, AMissingClipIsLoggedAndNothingElseHappens) {
    LogCapture log;
    source->playOneShot(std::string("no_such_sound"), 1);
    // The same missing name is tried as the source's own clip too, since play and playOneShot find
    // their clip by different ways.
    source->clip.name = "no_such_sound";
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->playingOneShots(), 0u);
    EXPECT_TRUE(log.contains("asset \"no_such_sound\": no such sound clip"));
    Trace::close();
    EXPECT_TRUE(sounds().empty());
}

TEST_F(SourceTest, ASceneFileSetsEveryFieldAndAMissingClipDoesNotStopTheScene) {
    LogCapture log;
    writeScene("Menu", R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "fields": {
         "clip": "tone", "volume": 0.4, "loop": true, "playOnAwake": true, "mute": true}}]},
      {"name": "Broken", "components": [{"type": "AudioSource", "fields": {"clip": "gone"}}]}]})");
    // The load has to succeed although the second object names a clip that does not exist; that
    // source simply stays silent.
    ASSERT_TRUE(engine->loadSceneNow("Menu"));
    auto* s = engine->find("Music")->getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->mute);
    ASSERT_TRUE(s->clip);
    EXPECT_DOUBLE_EQ(s->clip->length(), 2.0);
    // Playing although the scene mutes it: mute takes away the sound, not the progress of the
    // clip.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(engine->find("Broken")->getComponent<AudioSource>()->isPlaying());
    EXPECT_TRUE(log.contains("asset \"gone\": no such sound clip"));
}

TEST_F(SourceTest, ACopyOfATemplateCarriesTheFieldsButNotThePlaying) {
    source->clip.name = "tone";
    source->volume = 0.3f;
    source->loop = true;
    // The original is already playing when it is copied, so a playing state carried over by
    // mistake would have something to copy.
    source->play();
    GameObject* copy = engine->instantiate(*speaker);
    auto* s = copy->getComponent<AudioSource>();
    EXPECT_EQ(s->clip.name, "tone");
    EXPECT_FLOAT_EQ(s->volume, 0.3f);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake starts the copy on its own";
    // Hiding the original ends its own sound only; the copy has a voice of its own and must go on.
    speaker->setActive(false);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(SourceTest, AButtonClickOfTheUiIsPlayedAndTracedAsTheUis) {
    // A second engine beside the fixture's. The trace is shared by the whole process, so the file
    // the fixture opened receives the events of this engine too.
    Engine e;
    installPlatformModules(e, PlatformOptions{true, false});
    ASSERT_NE(e.module<AudioModule>(), nullptr);
    EXPECT_FALSE(e.module<AudioModule>()->deviceOpen()) << "headless runs play into no device";
    e.module<UiModule>()->playClickSound("beep", 0.7f);
    // A button without a click sound passes an empty name, which must add no event to the one
    // counted below.
    e.module<UiModule>()->playClickSound("", 0.7f);
    Trace::close();
    auto s = sounds();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["clip"], "beep");
    EXPECT_EQ(s[0]["object"], "UI");
}

}  // namespace
}  // namespace bb::test
