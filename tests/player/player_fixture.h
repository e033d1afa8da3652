// A small classroom as a scene file: floor, walls, a back table, the pupil with the
// kit's movement and its controller, and the main camera with the follow camera.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/kit/kit.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "player/CameraScript.h"
#include "player/PlayerInputControllerC.h"
#include "player/VehicleCamera.h"
#include "support/engine_fixture.h"

namespace bb::test {

// Holds a scene as JSON text and loads it through the engine, so that each test starts from the
// same room. The constructor sets the asset roots, adds the physics module and writes the scene
// file, but loads nothing. A test calls open() to load the room and fill the shared pointers,
// which are null until then, and setViews() reads one of them, so it comes after open().
inline const char* kRoom = R"({ "objects": [
  { "name": "Floor", "position": [0, -0.05, 0], "components": [ { "type": "BoxCollider", "fields": { "size": [14, 0.1, 12] } } ] },
  { "name": "BackWall", "position": [0, 1.5, -6], "components": [ { "type": "BoxCollider", "fields": { "size": [14, 3, 0.3] } } ] },
  { "name": "FrontWall", "position": [0, 1.5, 6], "components": [ { "type": "BoxCollider", "fields": { "size": [14, 3, 0.3] } } ] },
  { "name": "BackTable", "position": [0, 0.35, -4.5], "components": [ { "type": "BoxCollider", "fields": { "size": [2, 0.7, 0.9] } } ] },
  { "name": "Pupil", "tag": "Player", "layer": 8, "position": [0, 0.02, 0], "components": [
      { "type": "CharacterController", "fields": { "center": [0, 0.6, 0], "radius": 0.3, "height": 1.2 } },
      { "type": "CharacterStatus" },
      { "type": "CharacterMover", "fields": { "speed": 4 } },
      { "type": "AttackControl" },
      { "type": "CameraScript" },
      { "type": "PlayerInputControllerC", "fields": { "player": "Pupil/Model" } } ],
    "children": [ { "name": "Model" }, { "name": "View1", "position": [0, 5, -5] },
                  { "name": "View2", "position": [5, 2, 0] }, { "name": "View3", "position": [0, 2, 5] } ] },
  { "name": "MainCamera", "tag": "MainCamera", "position": [0, 2.5, -5], "components": [
      { "type": "Camera" },
      { "type": "VehicleCamera", "fields": { "target": "Pupil", "Hero": "Pupil", "lineOfSightMask": 1 } } ] }
] })";

class PlayerTest : public EngineTest {
protected:
    PlayerTest() {
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        engine->addModule(std::make_unique<PhysicsWorld>());
        writeScene("Room", kRoom);
    }
    void open() {
        // A failed ASSERT leaves only this function, not the test that called it, so the pointers
        // can still be null while the test body goes on.
        ASSERT_TRUE(engine->loadSceneNow("Room"));
        pupil = engine->activeScene()->findPath("Pupil");
        camera = engine->activeScene()->findPath("MainCamera");
        ASSERT_NE(pupil, nullptr);
        pic = pupil->getComponent<PlayerInputControllerC>();
        mover = pupil->getComponent<CharacterMover>();
        controls = pupil->getComponent<AttackControl>();
        status = pupil->getComponent<CharacterStatus>();
        follow = camera->getComponent<VehicleCamera>();
        // One frame passes before the test acts, so its checks do not start from a scene that has
        // never run.
        step(1, 0.02);
    }
    // Frames of the physics step's length, so that each frame is one step.
    void run(double s) { seconds(s, 0.02); }
    // Refills the list with View1 up to View n, in that order; 2 gives View1 and View2. The room
    // has three such children and the path lookup is used unchecked, so n stays within 0 to 3.
    void setViews(int n) {
        auto* views = pupil->getComponent<CameraScript>();
        views->cameraSwitchView.clear();
        for (int i = 1; i <= n; ++i)
            views->cameraSwitchView.emplace_back(&engine->activeScene()->findPath("Pupil/View" + std::to_string(i))->transform());
    }
    void pressKey(const char* k) {
        // The key is down for one whole frame and up for the next. Without the frame between,
        // press and release would both arrive before the same frame.
        engine->input().injectKey(k, true);
        step(1, 0.02);
        engine->input().injectKey(k, false);
        step(1, 0.02);
    }

    // Plain pointers into the loaded scene, not owned here; they hold only as long as that scene's
    // objects do.
    GameObject* pupil = nullptr;
    GameObject* camera = nullptr;
    PlayerInputControllerC* pic = nullptr;
    CharacterMover* mover = nullptr;
    AttackControl* controls = nullptr;
    CharacterStatus* status = nullptr;
    VehicleCamera* follow = nullptr;
};

}  // namespace bb::test
