// The classroom activities' per-frame work, each in a small scene of its own, in its
// busy phase: the quiz waiting on its options (its timed sequence is resumed every
// frame), the exercise's turn timer, the race (the pupil's burst and four classmates),
// the throw's sweep. Target: at most 0.01 ms per frame each.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "activities/Exercise.h"
#include "activities/KidRunning.h"
#include "activities/MultipleChoice.h"
#include "activities/Running.h"
#include "activities/ThrowBall.h"
#include "app/game_registry.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui/widgets.h"

namespace {

using namespace bb;

struct Stage {
    Engine engine;
    Scene* scene;
    Stage() {
        registerGameClasses();
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        scene = &engine.newScene("Bench");
    }
    GameObject* make(const char* name) { return scene->createObject(name); }
    void frames(int n) {
        for (int f = 0; f < n; ++f) engine.frame(1.0 / 60);
    }
};

// The frame of an empty scene: the engine's own share of the figures below.
void BM_EmptySceneFrame(benchmark::State& state) {
    Stage s;
    s.frames(2);
    for (auto _ : state) s.engine.frame(1.0 / 60);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

// The quiz has no per-frame step of its own: its cost is its options sequence, resumed
// by the engine each frame. Measured as whole frames of a scene holding only the quiz.
void BM_QuizFrameWhileOptionsAppear(benchmark::State& state) {
    Stage s;
    auto* quiz = s.make("Quiz")->addComponent<MultipleChoice>();
    quiz->choice.resize(200);
    quiz->Setting(1000000, 1000000, 1, 200);
    s.frames(2);
    quiz->Question();
    int frame = 0;
    for (auto _ : state) {
        s.engine.frame(1.0 / 60);
        if (++frame == 120) {  // before the buttons open: a fresh question keeps the sequence waiting
            state.PauseTiming();
            quiz->stopAllSequences();
            quiz->Question();
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel("whole frame; subtract BM_EmptySceneFrame");
}
BENCHMARK(BM_QuizFrameWhileOptionsAppear)->Unit(benchmark::kMicrosecond);

void BM_ExerciseTurnTimer(benchmark::State& state) {
    Stage s;
    GameObject* host = s.make("Controller");
    auto* ex = host->addComponent<Exercise>();
    ex->TimeFiller = s.make("Timer")->addComponent<Image>();
    for (auto& q : ex->choice) {
        q.First = q.Second = q.Third = "Clap";
        q.AnimationName = "Ex1";
    }
    ex->Setting(0, 5);
    s.frames(2);
    ex->PlayExercise();
    for (auto _ : state) {
        ex->update();
        if (ex->TimeFiller->fillAmount < 0.1f) ex->TimeFiller->fillAmount = 1;  // a turn that never times out
    }
    state.SetLabel("Exercise::update per frame");
}
BENCHMARK(BM_ExerciseTurnTimer)->Unit(benchmark::kMicrosecond);

void BM_RacePupilAndFourClassmates(benchmark::State& state) {
    Stage s;
    GameObject* finish = s.make("Finish");
    finish->transform().setPosition({0, 0, 1e6f});
    GameObject* pupil = s.make("Pupil");
    auto* race = pupil->addComponent<Running>();
    race->Hero = pupil;
    race->Target = finish;
    std::vector<KidRunning*> kids;
    for (int k = 0; k < 4; ++k) {
        GameObject* g = s.make("Kid");
        auto* kid = g->addComponent<KidRunning>();
        kid->Target = finish;
        kid->LookAtObject = finish;
        kid->moving = true;
        kid->Speed = 0.001f;
        kids.push_back(kid);
    }
    s.frames(2);
    race->Speed = 0.001f;
    race->Right();
    for (auto _ : state) {
        race->value = 1;  // keeps the pupil running
        race->update();
        for (auto* kid : kids) kid->update();
    }
    state.SetLabel("Running::update + 4 KidRunning::update per frame");
}
BENCHMARK(BM_RacePupilAndFourClassmates)->Unit(benchmark::kMicrosecond);

void BM_ThrowSweep(benchmark::State& state) {
    Stage s;
    GameObject* hud = s.make("ThrowBar");
    hud->addComponent<Canvas>();
    auto* ball = s.make("Ball")->addComponent<ThrowBall>();
    ball->Scroll = s.scene->createObject("Bar", hud)->addComponent<Scrollbar>();
    s.frames(2);
    for (auto _ : state) ball->update();
    state.SetLabel("ThrowBall::update per frame (the marker sweeping)");
}
BENCHMARK(BM_ThrowSweep)->Unit(benchmark::kMicrosecond);

}  // namespace
