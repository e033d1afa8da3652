// The pupil's per-frame cost in a furnished classroom: its controller's frame (jump
// and freeze handling) and the follow camera's late update (yaw smoothing and the
// line-of-sight ray against walls and furniture), with the stick held so the pupil
// walks and the camera swings. Target: both together at most 0.02 ms per frame.
#include <benchmark/benchmark.h>

#include "app/game_registry.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/kit/kit.h"
#include "platform/physics/physics.h"
#include "player/PlayerInputControllerC.h"
#include "player/VehicleCamera.h"

namespace {

using namespace bb;

struct Classroom {
    Engine engine;
    PlayerInputControllerC* pupil = nullptr;
    AttackControl* controls = nullptr;
    CharacterMover* mover = nullptr;
    VehicleCamera* camera = nullptr;

    void solid(Scene& s, const std::string& name, Vec3 at, Vec3 size) {
        GameObject* g = s.createObject(name);
        g->transform().setPosition(at);
        g->addComponent<BoxCollider>()->size = size;
    }
    Classroom() {
        registerGameClasses();
        engine.addModule(std::make_unique<PhysicsWorld>());
        Scene& s = engine.newScene("Classroom");
        solid(s, "Floor", {0, -0.05f, 0}, {14, 0.1f, 12});
        solid(s, "BackWall", {0, 1.5f, 6}, {14, 3, 0.3f});
        solid(s, "FrontWall", {0, 1.5f, -6}, {14, 3, 0.3f});
        solid(s, "LeftWall", {-7, 1.5f, 0}, {0.3f, 3, 12});
        solid(s, "RightWall", {7, 1.5f, 0}, {0.3f, 3, 12});
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 6; ++col) {
                Vec3 at(-5 + col * 2.0f, 0.35f, -1 + row * 1.6f);
                solid(s, "Desk", at, {1.2f, 0.7f, 0.6f});
                solid(s, "Chair", at + Vec3(0, -0.1f, -0.6f), {0.45f, 0.5f, 0.45f});
            }
        GameObject* p = s.createObject("Pupil");
        p->setTag("Player");
        p->setLayer(8);
        p->transform().setPosition({0, 0.02f, -3});
        auto* cc = p->addComponent<CharacterController>();
        cc->center = {0, 0.6f, 0};
        cc->radius = 0.3f;
        cc->height = 1.2f;
        p->addComponent<CharacterStatus>();
        mover = p->addComponent<CharacterMover>();
        controls = p->addComponent<AttackControl>();
        pupil = p->addComponent<PlayerInputControllerC>();
        GameObject* cam = s.createObject("MainCamera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<VehicleCamera>();
        camera->target = &p->transform();
        camera->lineOfSightMask = 1;
        engine.input().injectAxis("Horizontal", 0.7f);
        engine.input().injectAxis("Vertical", 0.7f);
        for (int f = 0; f < 30; ++f) engine.frame(1.0 / 60);
    }
};

// The pupil's controller frame and the follow camera's late update.
void BM_PupilAndFollowCameraFrame(benchmark::State& state) {
    Classroom room;
    for (auto _ : state) {
        room.pupil->update();
        room.camera->lateUpdate();
    }
    state.SetLabel("controller update + camera late update");
}
BENCHMARK(BM_PupilAndFollowCameraFrame)->Unit(benchmark::kMicrosecond);

// The same with the kit's controls and mover that walk it (one character move each).
void BM_PupilWalkingWithTheKitAndFollowCameraFrame(benchmark::State& state) {
    Classroom room;
    for (auto _ : state) {
        room.controls->update();
        room.pupil->update();
        room.mover->update();
        room.camera->lateUpdate();
    }
    state.SetLabel("kit controls + controller + mover + camera");
}
BENCHMARK(BM_PupilWalkingWithTheKitAndFollowCameraFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
