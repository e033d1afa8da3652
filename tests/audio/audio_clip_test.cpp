// Sound clip files: their length without a device, and files that are wrong.
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "platform/log.h"

namespace bb::test {
namespace {

using ClipTest = AudioTest;

TEST_F(ClipTest, TheLengthComesFromTheHeaderWithNoDevice) {
    struct Case {
        const char* name;
        double seconds;
        int rate, channels;
    };
    const Case cases[] = {{"mono", 1.5, 22050, 1}, {"stereo", 0.25, 44100, 2}, {"short", 0.01, 8000, 1}};
    for (const Case& c : cases) {
        dir.write(std::string("assets/audio/") + c.name + ".wav", wavBytes(c.seconds, c.rate, c.channels));
        auto clip = Assets::get().load<AudioClip>(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_NEAR(clip->length(), c.seconds, 1.0 / c.rate) << c.name;
        EXPECT_EQ(clip->sampleRate(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
    }
    EXPECT_FALSE(audio->deviceOpen());
}

TEST_F(ClipTest, ANameMayCarryItsExtensionAndNeverLeavesTheAssetFolders) {
    EXPECT_TRUE(Assets::get().load<AudioClip>("beep.wav"));
    LogCapture log;
    dir.write("secret.wav", wavBytes(1));
    EXPECT_FALSE(Assets::get().load<AudioClip>("../secret"));
    EXPECT_FALSE(Assets::get().load<AudioClip>("/etc/passwd"));
}

TEST_F(ClipTest, ABrokenFileIsRefusedWithItsReasonAndTheGameGoesOn) {
    std::string good = wavBytes(1.0);
    std::string dataBeforeFormat = good.substr(0, 12) + good.substr(36) + good.substr(12, 24);
    std::string noData = good.substr(0, 36);
    std::string mp3 = good;
    mp3[20] = 0x55;  // format tag 0x55: compressed, not PCM
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"text", "this is not a sound", "not a WAV file (no RIFF/WAVE header)"},
        {"empty", "", "not a WAV file (no RIFF/WAVE header)"},
        {"order", dataBeforeFormat, "its data comes before its format"},
        {"nodata", noData, "no sample data"},
        {"mp3", mp3, "its sample format 85 is not PCM"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        dir.write(std::string("assets/audio/") + c.name + ".wav", c.bytes);
        EXPECT_FALSE(Assets::get().load<AudioClip>(c.name)) << c.name;
        EXPECT_TRUE(log.contains(std::string("sound clip \"") + c.name + "\": audio/" + c.name + ".wav: " + c.reason))
            << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        source->playOneShot(std::string(c.name), 1);  // nothing to play, nothing breaks
    }
    EXPECT_EQ(source->playingOneShots(), 0u);
}

TEST_F(ClipTest, AFileCutShortPlaysWhatItHas) {
    std::string full = wavBytes(2.0, 10000, 1);
    dir.write("assets/audio/cut.wav", full.substr(0, 44 + 10000 * 2));  // one of its two seconds
    auto clip = Assets::get().load<AudioClip>("cut");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.0, 1e-3);
}

TEST_F(ClipTest, AnOggFileIsReadThroughItsContainer) {
    dir.write("assets/audio/junk.ogg", "OggS but not really");
    LogCapture log;
    EXPECT_FALSE(Assets::get().load<AudioClip>("junk"));
    EXPECT_TRUE(log.contains("sound clip \"junk\": audio/junk.ogg: not a readable sound file"));
}

class ClipDeviceTest : public AudioDeviceTest {};

TEST_F(ClipDeviceTest, AClipTheMixerCannotDecodeIsSaidOnceAndSkipped) {
    ASSERT_TRUE(audio->deviceOpen());
    // The header reads as an extensible WAV, but without the extension the mixer needs.
    std::string bytes = wavBytes(1.0);
    bytes[20] = char(0xFE), bytes[21] = char(0xFF);
    dir.write("assets/audio/odd.wav", bytes);
    LogCapture log;
    auto clip = Assets::get().load<AudioClip>("odd");
    ASSERT_TRUE(clip);
    source->playOneShot(clip, 1);
    source->playOneShot(clip, 1);
    EXPECT_EQ(audio->voicesOnDevice(), 0u);
    size_t said = 0;  // the mixer's own reason follows the colon
    for (const std::string& l : log.lines()) said += l.rfind("sound clip \"odd\": cannot be played: ", 0) == 0;
    EXPECT_EQ(said, 1u);
    source->playOneShot(std::string("tone"), 1);
    EXPECT_EQ(audio->voicesOnDevice(), 1u) << "other clips still play";
}

}  // namespace
}  // namespace bb::test
