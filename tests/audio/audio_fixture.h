// An engine with the audio module, clips of its own in a temp asset folder (the
// generated sounds and voices of the build behind them), and the trace captured.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/scene.h"
#include "platform/trace.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace bb::test {

// A 16-bit PCM WAV of a quiet tone.
inline std::string wavBytes(double seconds, int rate = 22050, int channels = 1) {
    uint32_t frames = uint32_t(seconds * rate), data = frames * uint32_t(channels) * 2;
    std::string b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 255)); };
    auto u16 = [&](uint16_t v) { b.push_back(char(v & 255)), b.push_back(char(v >> 8)); };
    b += "RIFF";
    u32(36 + data);
    b += "WAVEfmt ";
    u32(16), u16(1), u16(uint16_t(channels)), u32(uint32_t(rate)), u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2)), u16(16);
    b += "data";
    u32(data);
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) u16(uint16_t(int16_t(2000 * std::sin(i * 0.05))));
    return b;
}

class AudioTest : public EngineTest {
protected:
    explicit AudioTest(bool device = false) {
        // Never a real sound card in tests; CTest sets this too.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Assets::get().setRoots((dir.path() / "assets").string(), BB_BUILD_ASSETS);
        addClip("beep", 0.5);
        addClip("tone", 2.0);
        audio = engine->addModule(std::make_unique<AudioModule>(*engine, AudioOptions{device}));
        speaker = engine->newScene("Audio").createObject("Speaker");
        source = speaker->addComponent<AudioSource>();
        tracePath = dir.file("trace.jsonl");
        Trace::open(tracePath);
    }
    ~AudioTest() override { Trace::close(); }

    void addClip(const std::string& name, double seconds) { dir.write("assets/audio/" + name + ".wav", wavBytes(seconds)); }

    // The "sound" events written so far.
    std::vector<nlohmann::json> sounds(const char* kind = "sound") { return test::readTrace(tracePath, kind); }

    AudioModule* audio = nullptr;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
    std::string tracePath;
};

// The same with SDL's dummy output device open: the backend path runs for real.
class AudioDeviceTest : public AudioTest {
protected:
    AudioDeviceTest() : AudioTest(true) {}
};

}  // namespace bb::test
