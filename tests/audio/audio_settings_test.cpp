// Master volume, mute and music volume: stored in the settings, heard at once.
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "platform/settings.h"

namespace bb::test {
namespace {

// Checks the path from a stored setting to the gain of a sounding voice. The plain tests build an
// engine and an audio module without a device, write through the module or straight into the
// settings, and compare volume and output gain. The fixture tests open the dummy device and read
// back what each voice was given after a frame has run. Settings hold volumes as whole percents,
// while the module speaks in fractions from 0 to 1.
TEST(AudioSettings, VolumeAndMuteAreStoredAndReadBackByTheNextRun) {
    TempDir data;
    {
        Engine e(EngineConfig{data.path().string()});
        AudioModule a(e, AudioOptions{false});
        EXPECT_FLOAT_EQ(a.masterVolume(), 1.0f) << "full volume by default";
        EXPECT_FALSE(a.muted());
        EXPECT_FLOAT_EQ(a.musicVolume(), 0.5f);
        a.setMasterVolume(0.4f);
        a.setMuted(true);
        a.setMusicVolume(0.25f);
    }
    Engine e(EngineConfig{data.path().string()});
    AudioModule a(e, AudioOptions{false});
    EXPECT_FLOAT_EQ(a.masterVolume(), 0.4f);
    EXPECT_TRUE(a.muted());
    EXPECT_FLOAT_EQ(a.musicVolume(), 0.25f);
    EXPECT_EQ(e.settings().getInt("MasterVolume"), 40);
    EXPECT_EQ(e.settings().getInt("Mute"), 1);
    EXPECT_EQ(e.settings().getInt("MusicVolume"), 25);
}

TEST(AudioSettings, StoredValuesOutOfRangeAreClamped) {
    struct Case {
        int stored;
        float volume;
    };
    // 250 reads as full volume and -5 as silence, while 73 passes as 0.73 and turns a source gain
    // of 0.5 into 0.365.
    const Case cases[] = {{250, 1.0f}, {-5, 0.0f}, {0, 0.0f}, {73, 0.73f}};
    for (const Case& c : cases) {
        Engine e;
        AudioModule a(e, AudioOptions{false});
        // Written behind the module's back, after it was built: the volume has to be read from the
        // settings anew and not kept from the start.
        e.settings().setInt("MasterVolume", c.stored);
        EXPECT_FLOAT_EQ(a.masterVolume(), c.volume) << c.stored;
        EXPECT_FLOAT_EQ(a.outputGain(0.5f), c.volume * 0.5f) << c.stored;
    }
    Engine e;
    AudioModule a(e, AudioOptions{false});
    a.setMasterVolume(3.0f);
    // The setter clamps as well, so 3.0 is stored as 100 and not as 300.
    EXPECT_EQ(e.settings().getInt("MasterVolume"), 100);
}

TEST(AudioSettings, MuteSilencesWhateverTheVolume) {
    Engine e;
    AudioModule a(e, AudioOptions{false});
    e.settings().setInt("Mute", 1);
    // The master volume is still at its default of full, so only the mute can bring the gain to
    // zero, and lifting it restores 1.
    EXPECT_EQ(a.outputGain(1.0f), 0.0f);
    e.settings().setInt("Mute", 0);
    EXPECT_EQ(a.outputGain(1.0f), 1.0f);
}

// With SDL's dummy device: what the mixer is told follows every setting at once.
class DeviceGainTest : public AudioDeviceTest {};

TEST_F(DeviceGainTest, MasterVolumeSourceVolumeAndMuteReachThePlayingVoice) {
    ASSERT_TRUE(audio->deviceOpen()) << "SDL's dummy audio driver should always open";
    source->clip.name = "tone";
    source->loop = true;
    source->volume = 0.5f;
    source->play();
    source->playOneShot(std::string("tone"), 0.5f);
    ASSERT_EQ(audio->voicesOnDevice(), 2u);
    // Voice ids are given out in order: the own clip, then the one-shot.
    auto volumes = [&] {
        std::vector<int> v;
        // Only the first nine ids are tried, enough for the two voices here; a negative volume
        // means the id has no voice on the device.
        for (VoiceId id = 1; id < 10; ++id)
            if (audio->voiceDeviceVolume(id) >= 0) v.push_back(audio->voiceDeviceVolume(id));
        return v;
    };
    // Full volume is 128 on the device. The own clip gets 0.5 * 128 = 64; the one-shot multiplies
    // its own 0.5 with that of the source and gets 32.
    EXPECT_EQ(volumes(), (std::vector<int>{64, 32}));

    audio->setMasterVolume(0.5f);
    // The new volume is looked for after a frame, as with each change below.
    step();
    EXPECT_EQ(volumes(), (std::vector<int>{32, 16}));

    source->volume = 1.0f;  // a script writes the field
    step();
    EXPECT_EQ(volumes(), (std::vector<int>{64, 32}));

    engine->settings().setInt("Mute", 1);  // a settings write from anywhere
    step();
    // Muted voices stay on the device at volume 0, so sound can resume without starting them
    // again.
    EXPECT_EQ(volumes(), (std::vector<int>{0, 0}));

    engine->settings().setInt("Mute", 0);
    source->mute = true;
    step();
    EXPECT_EQ(volumes(), (std::vector<int>{0, 0}));

    source->stop();
    EXPECT_EQ(audio->voicesOnDevice(), 0u);
}

TEST_F(DeviceGainTest, SeveralOneShotsSoundTogetherOnTheDevice) {
    ASSERT_TRUE(audio->deviceOpen());
    for (const char* c : {"applause", "bell", "jingle", "tone"}) source->playOneShot(std::string(c), 1);
    EXPECT_EQ(audio->voicesOnDevice(), 4u);
    EXPECT_EQ(source->playingOneShots(), 4u);
}

TEST_F(DeviceGainTest, TheMusicChannelFollowsTheEngineClockAndIsTraced) {
    audio->playMusic("tone", false);
    EXPECT_TRUE(audio->musicPlaying());
    EXPECT_EQ(audio->musicClip(), "tone");
    // Just past the 2 s of the tone, so music that does not loop has ended; the looping one below
    // outlives two full rounds.
    seconds(2.1);
    EXPECT_FALSE(audio->musicPlaying());
    audio->playMusic("tone", true);
    seconds(5);
    EXPECT_TRUE(audio->musicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->musicPlaying());
    Trace::close();
    auto m = sounds("music");
    // One event for each playMusic call: neither the repeats of the loop nor stopMusic adds one.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0]["clip"], "tone");
    EXPECT_EQ(m[0]["loop"], false);
}

TEST(AudioDevice, ASecondEngineRunsUnheardWhileTheFirstOwnsTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine e1, e2;
    AudioModule a1(e1), a2(e2);
    // Modules open the device in the order they are built, so the first one gets it.
    EXPECT_TRUE(a1.deviceOpen());
    EXPECT_FALSE(a2.deviceOpen());
}

}  // namespace
}  // namespace bb::test
