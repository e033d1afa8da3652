// Video tests: small clips made with the build's own intro tool, an engine with
// the audio module, and a texture factory that counts what it is asked.
#pragma once
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/audio/audio_module.h"
#include "platform/draw2d.h"
#include "platform/scene.h"
#include "platform/trace.h"
#include "platform/video/video_player.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

extern char** environ;

namespace bb::test {

// Runs the intro tool (built beside the game) to make a clip; false on a fault.
inline bool makeClip(const std::string& out, double seconds, const char* size, int fps) {
    std::string tool = (std::filesystem::path(BB_BRIGHTBELL_EXE).parent_path() / "bb_make_intro").string();
    std::string secs = std::to_string(seconds), rate = std::to_string(fps);
    std::vector<const char*> argv = {tool.c_str(), out.c_str(), "--seconds", secs.c_str(), "--size", size,
                                     "--fps", rate.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, const_cast<char* const*>(argv.data()), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class CountingFactory final : public TextureFactory {
public:
    TextureId create(int w, int h, const uint8_t*, bool) override {
        ++created;
        width = w, height = h;
        return TextureId{uint32_t(100 + created)};
    }
    void update(TextureId, int, int, int, int, const uint8_t*) override { ++updated; }
    void destroy(TextureId) override { ++destroyed; }
    int created = 0, updated = 0, destroyed = 0, width = 0, height = 0;
};

class VideoTest : public EngineTest {
protected:
    // One short clip for every test: 1 s, 64 × 36, 10 pictures a second, with sound.
    static void SetUpTestSuite() {
        clips_ = new TempDir();
        std::filesystem::create_directories(clips_->path() / "video");
        made_ = makeClip(clips_->file("video/short.webm"), 1.0, "64x36", 10);
    }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }

    explicit VideoTest(bool device = false) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Assets::get().setRoots(clips_->path().string(), BB_BUILD_ASSETS);
        audio = engine->addModule(std::make_unique<AudioModule>(*engine, AudioOptions{device}));
        screen = engine->newScene("Video").createObject("Video");
        screen->setActive(false);
        player = screen->addComponent<VideoPlayer>();
        player->setTextureFactory(&textures);
        tracePath = dir.file("trace.jsonl");
        Trace::open(tracePath);
    }
    ~VideoTest() override {
        Trace::close();
        engine.reset();  // the players free their textures in `textures`, which goes next
    }

    void SetUp() override { ASSERT_TRUE(made_) << "the intro tool could not make the test clip"; }

    void show(const std::string& clip) {
        player->clip = clip;
        screen->setActive(true);
    }
    // At the clips' own 30 frames a second unless asked otherwise.
    void run(double s, double dt = 1.0 / 30) { seconds(s, dt); }

    std::vector<nlohmann::json> events(const char* kind) { return test::readTrace(tracePath, kind); }

    static inline TempDir* clips_ = nullptr;
    static inline bool made_ = false;
    CountingFactory textures;
    AudioModule* audio = nullptr;
    GameObject* screen = nullptr;
    VideoPlayer* player = nullptr;
    std::string tracePath;
};

}  // namespace bb::test
