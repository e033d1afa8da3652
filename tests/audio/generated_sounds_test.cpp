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

std::shared_ptr<AudioClip> built(const std::string& name) {
    std::string error;
    auto clip = AudioClip::open(name, std::string(BB_BUILD_ASSETS) + "/audio/" + name + ".wav", error);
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
        {"jingle", 8.0},  {"note_c4", 1.0},  {"note_g4", 1.0}, {"note_c5", 1.0},
    };
    for (const Case& c : cases)
        if (auto clip = built(c.name)) {
            EXPECT_NEAR(clip->length(), c.seconds, 0.005) << c.name;
            EXPECT_EQ(clip->sampleRate(), 44100) << c.name;
        }
}

// Not silent, not clipping: the peak of a 16-bit mono file.
int peakOf(const std::string& name) {
    std::ifstream f(std::string(BB_BUILD_ASSETS) + "/audio/" + name + ".wav", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    int peak = 0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        int v = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

TEST(GeneratedSounds, EffectsAreAudibleAndSoft) {
    for (const char* name : {"click", "success", "failure", "applause", "whoosh", "bell"}) {
        int peak = peakOf(name);
        EXPECT_GT(peak, 32767 * 0.3) << name;
        EXPECT_LT(peak, 32767 * 0.8) << name << " leaves headroom";
    }
    EXPECT_LT(peakOf("failure"), peakOf("success")) << "failure is the gentler of the two";
}

TEST(GeneratedVoices, EveryLineOfTheTableIsSpokenAtAboutOneHundredFortyWordsAMinute) {
    std::ifstream in(std::string(BB_SOURCE_ASSETS) + "/data/voice_lines.json");
    ASSERT_TRUE(in);
    nlohmann::json lines = nlohmann::json::parse(in);
    ASSERT_GE(lines.size(), 20u);
    for (auto& l : lines) {
        std::string id = l["id"], spoken = l.value("say", l["text"].get<std::string>());
        auto clip = built(id);
        if (!clip) continue;
        std::istringstream words(spoken);
        int n = 0;
        for (std::string w; words >> w;) ++n;
        double expected = n / (140.0 / 60.0);
        EXPECT_GT(clip->length(), 0.5 * expected) << id;
        EXPECT_LT(clip->length(), 2.0 * expected + 1.0) << id;
    }
}

}  // namespace
}  // namespace bb
