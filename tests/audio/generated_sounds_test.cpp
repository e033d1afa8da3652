// The sounds and voices the build makes: each is there, readable, and as long as
// it should be.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"

namespace bb {
namespace {

// Effects are WAV (short and crisp), voices Ogg Vorbis (compressed).
std::shared_ptr<AudioClip> built(const std::string& name, const char* extension = ".wav") {
    // Filled by open when it fails and shown in the message. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value; callers therefore get null for a
    // bad file and must test for it.
    std::string error;
    auto clip = AudioClip::open(name, std::string(BB_BUILD_ASSETS) + "/audio/" + name + extension, error);
    EXPECT_TRUE(clip) << name << ": " << error;
    return clip;
}

TEST(GeneratedSounds, EveryEffectIsBuiltWithItsLength) {
    struct Case {
        const char* name;
        double seconds;
    };
    const Case cases[] = {
        {"click", 0.09}, {"pop", 0.14},     {"success", 1.3}, {"failure", 1.2},  {"level_fail", 1.8},
        {"fanfare", 2.4}, {"applause", 2.6}, {"whoosh", 0.55}, {"kick", 0.35},   {"bell", 2.6},
        {"jingle", 8.0},  {"note_c4", 1.0},  {"note_g4", 1.0}, {"note_c5", 1.0},  {"pickup", 0.45},
        {"ball_hit", 0.3}, {"goal", 2.4},
    };
    for (const Case& c : cases)
        if (auto clip = built(c.name)) {
            // 5 ms is about 220 frames at 44100 Hz, room for rounding but not for a sound that was
            // cut off.
            EXPECT_NEAR(clip->length(), c.seconds, 0.005) << c.name;
            EXPECT_EQ(clip->sampleRate(), 44100) << c.name;
        }
}

// Not silent, not clipping: the peak of a 16-bit mono file.
int peakOf(const std::string& name) {
    std::ifstream f(std::string(BB_BUILD_ASSETS) + "/audio/" + name + ".wav", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    int peak = 0;
    // Samples start after the 44 bytes of a plain WAV header, and a lone last byte is ignored. A
    // missing file leaves the peak at 0, which fails the lower bound of the test below.
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        // Low byte first. The casts to uint8_t keep a negative char from spreading its sign into
        // the high byte; the bytes 00 80 become -32768, whose absolute value still fits in an int.
        int v = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

TEST(GeneratedSounds, EffectsAreAudibleAndSoft) {
    for (const char* name : {"click", "success", "failure", "applause", "whoosh", "bell", "pickup", "ball_hit", "goal"}) {
        int peak = peakOf(name);
        // The peak must lie between about 9830 and 26213 of the 32767 possible.
        EXPECT_GT(peak, 32767 * 0.3) << name;
        EXPECT_LT(peak, 32767 * 0.8) << name << " leaves headroom";
    }
    EXPECT_LT(peakOf("failure"), peakOf("success")) << "failure is the gentler of the two";
}

TEST(GeneratedVoices, VoicesAreStoredCompressedAndNoUncompressedCopyShadowsThem) {
    std::ifstream in(std::string(BB_SOURCE_ASSETS) + "/data/voice_lines.json");
    ASSERT_TRUE(in);
    nlohmann::json lines = nlohmann::json::parse(in);
    std::uintmax_t bytes = 0;
    double seconds = 0;
    for (auto& l : lines) {
        std::string id = l["id"];
        std::string base = std::string(BB_BUILD_ASSETS) + "/audio/" + id;
        EXPECT_FALSE(std::filesystem::exists(base + ".wav")) << id << ": a WAV would be found before the Ogg";
        std::error_code ec;
        // With the error code a missing file does not throw here; the call to built below reports
        // it.
        bytes += std::filesystem::file_size(base + ".ogg", ec);
        if (auto clip = built(id, ".ogg")) seconds += clip->length();
    }
    // Stops before the division when no voice could be opened.
    ASSERT_GT(seconds, 0);
    // 16-bit mono PCM at espeak's 22 050 Hz would be 44 100 bytes a second.
    EXPECT_LT(double(bytes) / seconds, 44100.0 / 5) << "voices take a fifth of their PCM size at most";
}

TEST(GeneratedVoices, EveryLineOfTheTableIsSpokenAtAboutOneHundredFortyWordsAMinute) {
    std::ifstream in(std::string(BB_SOURCE_ASSETS) + "/data/voice_lines.json");
    ASSERT_TRUE(in);
    nlohmann::json lines = nlohmann::json::parse(in);
    ASSERT_GE(lines.size(), 20u);
    for (auto& l : lines) {
        // An entry may give a separate wording for the speaker under "say"; otherwise its text is
        // spoken. The text is read in either case, so every entry needs one.
        std::string id = l["id"], spoken = l.value("say", l["text"].get<std::string>());
        auto clip = built(id, ".ogg");
        // The failure is already recorded by built, so the remaining lines can still be checked.
        if (!clip) continue;
        std::istringstream words(spoken);
        int n = 0;
        for (std::string w; words >> w;) ++n;
        // 14 words at 140 a minute should take 6 s, and anything between 3 and 13 s is accepted.
        // The extra second matters for short lines: a single word is expected to take 0.43 s but
        // may last up to about 1.86 s.
        double expected = n / (140.0 / 60.0);
        EXPECT_GT(clip->length(), 0.5 * expected) << id;
        EXPECT_LT(clip->length(), 2.0 * expected + 1.0) << id;
    }
}

}  // namespace
}  // namespace bb
