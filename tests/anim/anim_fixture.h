// A small clip set and controllers written into the test's own asset folder, and a
// bare character rig to play them on.
#pragma once
#include <string>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/rig.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"

namespace bb::test {

// Constant poses make the expected values exact: each clip holds one pose.
inline const char* kTestClips = R"({
  "clips": {
    "rest":  { "length": 1, "parts": { "ArmR": { "rot": [[0, 0, 0, 0]] } } },
    "wave":  { "length": 1, "parts": { "ArmR": { "rot": [[0, 0, 0, 90]] }, "Hips": { "pos": [[0, 0, 1, 0]] } } },
    "kick":  { "length": 0.5, "wrap": "once", "parts": { "LegL": { "rot": [[0, -60, 0, 0]] } } },
    "legs":  { "length": 1, "parts": { "LegL": { "rot": [[0, 30, 0, 0]] }, "LegR": { "rot": [[0, 30, 0, 0]] } } },
    "arms":  { "length": 1, "parts": { "ArmL": { "rot": [[0, -80, 0, 0]] } } },
    "rise":  { "length": 1, "wrap": "clamp", "ease": "linear", "parts": { "Hips": { "pos": [[0, 0, 0, 0], [1, 0, 1, 0]] } } },
    "bob":   { "length": 2, "parts": { "Hips": { "pos": [[0, 0, 0, 0], [1, 0, 1, 0], [2, 0, 0, 0]] } } },
    "hurt":  { "length": 0.2, "wrap": "once", "parts": { "ArmR": { "rot": [[0, -90, 0, 0]] } } }
  }
})";

inline const char* kTestController = R"({
  "flags": { "run": false, "Celeb": false, "Win": false },
  "floats": { "Speed": 0 },
  "layers": [
    { "name": "Base", "start": "Idle",
      "states": { "Idle": { "clip": "t/rest" }, "Run": { "clip": "t/legs" }, "Wave": { "clip": "t/wave" },
                  "Win": { "clip": "t/arms" }, "Kick": { "clip": "t/kick", "then": "Idle" } },
      "transitions": [
        { "from": "*", "to": "Win", "when": ["Win"], "fade": 0 },
        { "from": "*", "to": "Wave", "when": ["Celeb"], "fade": 0 },
        { "from": "Wave", "to": "Idle", "when": ["!Celeb"], "fade": 0 },
        { "from": "Win", "to": "Idle", "when": ["!Win"], "fade": 0 },
        { "from": "Idle", "to": "Run", "when": ["run"], "fade": 0 },
        { "from": "Idle", "to": "Run", "when": ["Speed>2"], "fade": 0 },
        { "from": "Run", "to": "Idle", "when": ["!run", "Speed<2"], "fade": 0 } ] },
    { "name": "UperBody", "weight": 0, "start": "Aim",
      "states": { "Aim": { "clip": "t/wave" } } }
  ]
})";

// A second machine for the swap: other states, one flag in common.
inline const char* kHorseController = R"({
  "flags": { "run": false, "Gallop": false },
  "layers": [ { "name": "Base", "start": "Stand",
    "states": { "Stand": { "clip": "t/arms" }, "Trot": { "clip": "t/legs" } },
    "transitions": [ { "from": "Stand", "to": "Trot", "when": ["run"], "fade": 0 } ] } ]
})";

class AnimTest : public EngineTest {
protected:
    AnimTest() {
        dir.write("assets/data/anim/clips/t.json", kTestClips);
        dir.write("assets/data/anim/controllers/test.json", kTestController);
        dir.write("assets/data/anim/controllers/horse.json", kHorseController);
        scene = &engine->newScene("AnimScene");
        model = buildHumanoidRig(*scene, "Pupil");
        restHips = part(rig::Hips).localPosition().y;
    }
    Transform& part(const char* name) { return *findPart(model->transform(), name); }
    // Euler angles of a part relative to its rest, in degrees from -180 to 180.
    Vec3 turn(const char* name) {
        Vec3 e = toEulerDegrees(part(name).localRotation());
        for (int i = 0; i < 3; ++i)
            if (e[i] > 180) e[i] -= 360;
        return e;
    }
    float lift() { return part(rig::Hips).localPosition().y - restHips; }
    Animator* addAnimator(const std::string& controllerName = "test") {
        auto* a = model->addComponent<Animator>();
        a->setController(controllerName);
        return a;
    }

    Scene* scene = nullptr;
    GameObject* model = nullptr;
    float restHips = 0;
};

// Log lines that contain text (the lines carry the object's name before it).
inline size_t linesWith(const LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (auto& l : log.lines())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace bb::test
