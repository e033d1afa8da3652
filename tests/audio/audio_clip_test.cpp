// Sound clip files: their length without a device, and files that are wrong.
#include <filesystem>

#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "platform/ffmpeg_api.h"
#include "platform/log.h"

namespace bb::test {
namespace {

using ClipTest = AudioTest;

// Three clips of different length, rate and channel count, so that a value fixed in the reader or
// mixed up between fields cannot pass.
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
        // One frame of tolerance, because wavBytes cuts seconds * rate down to whole frames; 0.01
        // s at 8000 Hz is 80 frames, good to 1/8000 s.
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
    // wavBytes lays out 12 bytes of RIFF header, 24 bytes of format chunk, then the data chunk
    // from byte 36. Moving bytes 12 to 35 to the end puts the data chunk ahead of the format.
    std::string dataBeforeFormat = good.substr(0, 12) + good.substr(36) + good.substr(12, 24);
    // Cut right after the format chunk, so the header is sound but no data chunk follows.
    std::string noData = good.substr(0, 36);
    std::string mp3 = good;
    mp3[20] = 0x55;  // format tag 0x55: compressed, not PCM
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each case is one way to fail with its own message. The tag 0x55 written above comes back in
    // decimal, as 85.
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
        // The whole line is matched: the clip name as asked for, the path relative to the asset
        // folder, then the reason.
        EXPECT_TRUE(log.contains(std::string("sound clip \"") + c.name + "\": audio/" + c.name + ".wav: " + c.reason))
            << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        source->playOneShot(std::string(c.name), 1);  // nothing to play, nothing breaks
    }
    // None of the refused clips may leave a one-shot behind that counts as playing.
    EXPECT_EQ(source->playingOneShots(), 0u);
}

TEST_F(ClipTest, AFileCutShortPlaysWhatItHas) {
    std::string full = wavBytes(2.0, 10000, 1);
    // The 44 header bytes plus 10000 mono frames of 2 bytes. The header still announces 40000
    // bytes of data, so a length taken from it alone would be 2 s and not the 1 s expected below.
    dir.write("assets/audio/cut.wav", full.substr(0, 44 + 10000 * 2));  // one of its two seconds
    auto clip = Assets::get().load<AudioClip>("cut");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.0, 1e-3);
}

TEST_F(ClipTest, AnOggFileIsReadThroughItsContainer) {
    // Starts with the four letters that open an Ogg page, but no valid page follows them.
    dir.write("assets/audio/junk.ogg", "OggS but not really");
    LogCapture log;
    EXPECT_FALSE(Assets::get().load<AudioClip>("junk"));
    EXPECT_TRUE(log.contains("sound clip \"junk\": audio/junk.ogg: not a readable sound file"));
}

// What FFmpeg makes of a file's length, rate and channels: the reference the clip's own
// Ogg reader must agree with.
struct FfmpegReading {
    // A negative length marks a failed reading: it can never come within the tolerance of a real
    // clip, so a missing FFmpeg shows up as a mismatch.
    double seconds = -1;
    int rate = 0, channels = 0;
};
FfmpegReading readByFfmpeg(const std::string& path) {
    FfmpegReading r;
    const FfmpegApi* ff = ffmpegApi();
    AVFormatContext* fmt = nullptr;
    // Returning without a close is right here, since avformat_open_input frees the context itself
    // when it fails.
    if (!ff || ff->avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return r;
    int s = ff->avformat_find_stream_info(fmt, nullptr) >= 0 ? ff->av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (s >= 0) {
        AVStream* st = fmt->streams[s];
        r.rate = st->codecpar->sample_rate;
        r.channels = st->codecpar->ch_layout.nb_channels;
        // The stream counts its duration in units of its time base: 66150 units of 1/22050 s make
        // 3 s.
        r.seconds = double(st->duration) * av_q2d(st->time_base);
    }
    // Reached with or without an audio stream, so an opened file is closed either way.
    ff->avformat_close_input(&fmt);
    return r;
}

TEST_F(ClipTest, EveryOggVoiceReadsAsFfmpegReadsIt) {
    int voices = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(BB_BUILD_ASSETS) + "/audio")) {
        if (e.path().extension() != ".ogg") continue;
        double seconds = 0;
        int rate = 0, channels = 0;
        // The file is read by the clip's own header reader, with no engine asset lookup in
        // between.
        ASSERT_TRUE(readOggHeader(e.path().string(), seconds, rate, channels)) << e.path();
        FfmpegReading ref = readByFfmpeg(e.path().string());
        EXPECT_NEAR(seconds, ref.seconds, 1e-3) << e.path();
        EXPECT_EQ(rate, ref.rate) << e.path();
        EXPECT_EQ(channels, ref.channels) << e.path();
        ++voices;
    }
    // An empty or half-built voice folder would otherwise pass with few files compared or none.
    EXPECT_GT(voices, 20);
}

TEST_F(ClipTest, AnOggFileCutShortLastsAsLongAsItsWholePages) {
    std::string voice;
    // Keeps the largest Ogg file of the folder: each one bigger than the bytes held so far
    // replaces them. A long voice spans many pages, so half of it still holds whole ones.
    for (const auto& e : std::filesystem::directory_iterator(std::string(BB_BUILD_ASSETS) + "/audio"))
        if (e.path().extension() == ".ogg" && std::filesystem::file_size(e.path()) > voice.size()) {
            std::ifstream in(e.path(), std::ios::binary);
            voice.assign(std::istreambuf_iterator<char>(in), {});
        }
    ASSERT_GT(voice.size(), 20000u);
    dir.write("assets/audio/whole.ogg", voice);
    dir.write("assets/audio/half.ogg", voice.substr(0, voice.size() / 2));
    auto whole = Assets::get().load<AudioClip>("whole"), half = Assets::get().load<AudioClip>("half");
    ASSERT_TRUE(whole && half);
    // The bounds are wide because half the bytes are not exactly half the time: the bit rate
    // varies, and the page the cut runs through is lost.
    EXPECT_GT(half->length(), 0.3 * whole->length());
    EXPECT_LT(half->length(), 0.7 * whole->length());
    EXPECT_EQ(half->sampleRate(), whole->sampleRate());
}

// The device has to be open here, because the refusal under test comes from the mixer and not from
// the header reader.
class ClipDeviceTest : public AudioDeviceTest {};

TEST_F(ClipDeviceTest, AClipTheMixerCannotDecodeIsSaidOnceAndSkipped) {
    ASSERT_TRUE(audio->deviceOpen());
    // The header reads as an extensible WAV, but without the extension the mixer needs.
    std::string bytes = wavBytes(1.0);
    // Little-endian 0xFFFE, the tag of an extensible WAV. The format chunk keeps its plain 16
    // bytes, which leaves no room for the extension.
    bytes[20] = char(0xFE), bytes[21] = char(0xFF);
    dir.write("assets/audio/odd.wav", bytes);
    LogCapture log;
    auto clip = Assets::get().load<AudioClip>("odd");
    ASSERT_TRUE(clip);
    source->playOneShot(clip, 1);
    // Played a second time to show that the message is not repeated.
    source->playOneShot(clip, 1);
    EXPECT_EQ(audio->voicesOnDevice(), 0u);
    size_t said = 0;  // the mixer's own reason follows the colon
    // rfind with position 0 matches only at the start of the line, and each match adds 1 to the
    // count.
    for (const std::string& l : log.lines()) said += l.rfind("sound clip \"odd\": cannot be played: ", 0) == 0;
    EXPECT_EQ(said, 1u);
    source->playOneShot(std::string("tone"), 1);
    EXPECT_EQ(audio->voicesOnDevice(), 1u) << "other clips still play";
}

}  // namespace
}  // namespace bb::test
