// The cost of sound and video in a frame: the intro's pictures (decoded and put in
// a texture while the menu draws at 60 frames a second), the audio module with many
// voices, and reading a clip's header.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/assets.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/draw2d.h"  // Required for: NullTextureFactory
#include "platform/engine.h"
#include "platform/platform.h"
#include "platform/video/video_player.h"

namespace bb {
namespace {

// One engine frame at 30 frames a second of the looping 1280 × 720 intro: one new
// picture decoded, converted to RGBA and handed to the texture factory.
void BM_IntroPicture(benchmark::State& state) {
    registerPlatformClasses();
    NullTextureFactory textures;  // before the engine: the player frees its texture in it
    Engine engine;
    GameObject* g = engine.newScene("Menu").createObject("Video");
    g->setActive(false);
    auto* v = g->addComponent<VideoPlayer>();
    v->clip = "intro";
    v->loop = true;
    v->setTextureFactory(&textures);
    g->setActive(true);
    if (!v->isPrepared()) {
        state.SkipWithError("no intro clip: build the assets first");
        return;
    }
    for (auto _ : state) engine.frame(1.0 / 30);
    state.counters["pictures"] = double(v->picturesShown());
}
BENCHMARK(BM_IntroPicture)->Unit(benchmark::kMillisecond);

// A frame of the audio module with this many voices on SDL's dummy device (the
// volumes of every voice followed each frame).
void BM_AudioFrame(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    registerPlatformClasses();
    Engine engine;
    auto* audio = engine.addModule(std::make_unique<AudioModule>(engine));
    auto* s = engine.newScene("Level").createObject("Speaker")->addComponent<AudioSource>();
    for (int i = 0; i < state.range(0); ++i) s->playOneShot(std::string("jingle"), 0.5f);
    for (auto _ : state) engine.frame(1.0 / 60);
    state.counters["voices"] = double(audio->voicesOnDevice());
}
BENCHMARK(BM_AudioFrame)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

// Reading a clip's header (what a scene load pays per sound field).
void BM_ClipHeader(benchmark::State& state) {
    registerPlatformClasses();
    for (auto _ : state) {
        Assets::get().clearCache();
        benchmark::DoNotOptimize(Assets::get().load<AudioClip>("level5_1"));
    }
}
BENCHMARK(BM_ClipHeader)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bb
