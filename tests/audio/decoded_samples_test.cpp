// Decoded samples on the device: kept for clips played again soon, within a budget;
// beyond it the least recently played clip that no voice is playing gives its samples
// back, and is decoded again, to the same samples, when it next plays.
#include <filesystem>

#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace bb::test {
namespace {

// The tone clips are mono and sound at 44.1 kHz stereo: a second of one is about
// 176 KB while it sounds, half that kept afterwards.
class DecodedSamplesTest : public EngineTest {
protected:
    DecodedSamplesTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Assets::get().setRoots((dir.path() / "assets").string(), BB_BUILD_ASSETS);
        for (const char* n : {"a", "b", "c"}) dir.write(std::string("assets/audio/") + n + ".wav", wavBytes(2.0));
        AudioOptions o;
        o.decodedBudget = 400 * 1024;  // one of the clips above sounding and one kept, not two
        audio = engine->addModule(std::make_unique<AudioModule>(*engine, o));
        speaker = engine->newScene("Audio").createObject("Speaker");
        source = speaker->addComponent<AudioSource>();
    }
    std::shared_ptr<AudioClip> clip(const char* name) { return Assets::get().load<AudioClip>(name); }

    AudioModule* audio = nullptr;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(DecodedSamplesTest, AClipDecodedAgainAfterItsSamplesWereFreedPlaysTheSameSamples) {
    ASSERT_TRUE(audio->deviceOpen());
    auto a = clip("a"), b = clip("b");
    source->playOneShot(a, 1);
    ASSERT_TRUE(audio->isDecoded(*a));
    const uint64_t first = audio->decodedDigest(*a);
    const size_t oneClip = audio->decodedBytes();
    EXPECT_GT(oneClip, 300u * 1024) << "2 s at 44.1 kHz, 16-bit stereo";
    source->stop();

    source->playOneShot(b, 1);  // over the budget: a, which nothing plays, is freed
    EXPECT_FALSE(audio->isDecoded(*a));
    EXPECT_TRUE(audio->isDecoded(*b));
    EXPECT_EQ(audio->decodedBytes(), oneClip);
    source->stop();

    source->playOneShot(a, 1);
    EXPECT_EQ(audio->voicesOnDevice(), 1u);
    EXPECT_EQ(audio->decodedDigest(*a), first);
    EXPECT_FALSE(audio->isDecoded(*b));
}

// A mono clip that stopped is kept as one channel and plays again from it, without its
// file, to the same samples; a stereo one is kept as it sounds.
TEST_F(DecodedSamplesTest, AMonoClipIsKeptAsOneChannelAndPlaysAgainAsItSounded) {
    ASSERT_TRUE(audio->deviceOpen());
    struct Case {
        const char* name;
        int channels;
        size_t keptShare;  // of the bytes while it sounds, in halves
    };
    for (Case k : {Case{"mono", 1, 1}, Case{"stereo", 2, 2}}) {
        SCOPED_TRACE(k.name);
        const std::string file = std::string("assets/audio/") + k.name + ".wav";
        dir.write(file, wavBytes(0.5, 22050, k.channels));
        auto c = clip(k.name);
        ASSERT_TRUE(c);
        const size_t before = audio->decodedBytes();
        source->playOneShot(c, 1);
        const size_t sounding = audio->decodedBytes() - before;
        const uint64_t digest = audio->decodedDigest(*c);
        EXPECT_GT(sounding, 80u * 1024) << "0.5 s at 44.1 kHz, 16-bit stereo";
        source->stop();
        step();
        EXPECT_TRUE(audio->isDecoded(*c));
        EXPECT_EQ(audio->decodedBytes() - before, sounding * k.keptShare / 2);
        EXPECT_EQ(audio->decodedDigest(*c), digest);

        std::filesystem::remove(dir.path() / file);  // played again from what is kept, or not at all
        source->playOneShot(c, 1);
        EXPECT_EQ(audio->voicesOnDevice(), 1u);
        EXPECT_EQ(audio->decodedBytes() - before, sounding);
        EXPECT_EQ(audio->decodedDigest(*c), digest);
        source->stop();
        step();
        Assets::get().clearCache();
        c.reset();
        step();
    }
}

TEST_F(DecodedSamplesTest, SamplesOfAVoiceStillSoundingAreNeverFreed) {
    ASSERT_TRUE(audio->deviceOpen());
    auto a = clip("a"), b = clip("b"), c = clip("c");
    source->playOneShot(a, 1);
    source->playOneShot(b, 1);
    source->playOneShot(c, 1);
    // Three times the budget, but all three are sounding.
    EXPECT_TRUE(audio->isDecoded(*a) && audio->isDecoded(*b) && audio->isDecoded(*c));
    EXPECT_EQ(audio->voicesOnDevice(), 3u);
    source->stop();
    step();  // the frame sees them stopped: back within the budget
    EXPECT_LE(audio->decodedBytes(), 400u * 1024);
    EXPECT_TRUE(audio->isDecoded(*c)) << "the most recently played stays";
    EXPECT_FALSE(audio->isDecoded(*a));
}

TEST_F(DecodedSamplesTest, AClipPlayedAgainIsKeptOverOnesPlayedLongerAgo) {
    ASSERT_TRUE(audio->deviceOpen());
    dir.write("assets/audio/click.wav", wavBytes(0.2));
    auto a = clip("a"), b = clip("b"), click = clip("click");
    source->playOneShot(click, 1);
    source->playOneShot(a, 1);
    source->stop();
    source->playOneShot(click, 1);  // played again: now more recent than a
    source->stop();
    source->playOneShot(b, 1);
    source->stop();
    step();
    EXPECT_TRUE(audio->isDecoded(*click));
    EXPECT_TRUE(audio->isDecoded(*b));
    EXPECT_FALSE(audio->isDecoded(*a));
}

TEST_F(DecodedSamplesTest, AClipTheAssetsLetGoOfLeavesNothingCounted) {
    ASSERT_TRUE(audio->deviceOpen());
    {
        auto a = clip("a");
        source->playOneShot(a, 1);
        source->stop();
    }
    EXPECT_GT(audio->decodedBytes(), 0u);
    Assets::get().clearCache();
    step();
    EXPECT_EQ(audio->decodedBytes(), 0u);
    source->playOneShot(clip("a"), 1);
    EXPECT_EQ(audio->voicesOnDevice(), 1u);
}

}  // namespace
}  // namespace bb::test
