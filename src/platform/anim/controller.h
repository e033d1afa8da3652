// Animation state machines as data (assets/data/anim/controllers/NAME.json).
//
//   { "flags":  { "run": false, "Celeb": false },        named booleans and their defaults
//     "floats": { "Speed": 0 },                           named numbers (movement speed)
//     "layers": [
//       { "name": "Base", "start": "Idle",
//         "states": { "Idle": { "clip": "humanoid/idle" },
//                     "Jump": { "clip": "humanoid/jump", "then": "Idle" } },
//         "transitions": [ { "from": "Idle", "to": "Run", "when": ["run"], "fade": 0.2 },
//                          { "from": "*",    "to": "Win", "when": ["Win"] },
//                          { "from": "Run",  "to": "Idle", "when": ["!run", "Speed<0.1"] } ] },
//       { "name": "UperBody", "weight": 0, "start": "Aim", "states": { ... } } ] }
//
// A condition is a flag ("run"), a negated flag ("!run") or a number compared with a
// constant ("Speed>0.1", "Speed<2.5"); all conditions of a transition must hold. "*"
// is any state (checked first, never towards the state already playing). "then" goes
// on to the named state when the state's clip has played once; "exit" on a
// transition waits for that fraction of the clip. Layer 0 always has weight 1.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>  // Required for: parseController()

#include "platform/anim/clip.h"
#include "platform/assets.h"

namespace bb {

struct AnimParam {
    std::string name;
    bool isFloat = false;
    float defaultValue = 0;  // flags: 0 or 1
};

struct AnimCondition {
    enum class Op : uint8_t { IsTrue, IsFalse, Greater, Less };
    int param = 0;
    Op op = Op::IsTrue;
    float value = 0;
};

struct AnimTransition {
    int to = 0;
    std::vector<AnimCondition> when;
    float fade = 0.15f;    // seconds
    float exitTime = -1;   // fraction of the from-state's clip; < 0: at any time
};

struct AnimStateDef {
    std::string name;
    std::string clipName;                // as written ("humanoid/idle")
    std::shared_ptr<AnimationClip> clip; // nullptr: a state that moves nothing
    float speed = 1;
    std::vector<AnimTransition> out;     // from this state, in file order
};

struct AnimLayerDef {
    std::string name;
    float weight = 1;
    int start = 0;
    std::vector<AnimStateDef> states;
    std::vector<AnimTransition> any;  // from any state
    int findState(std::string_view n) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimParam> params;
    std::vector<AnimLayerDef> layers;

    int findParam(std::string_view n) const;
    int findLayer(std::string_view n) const;
    // True the first time a given text is reported for this controller: unknown
    // flags and states are logged once per name, however many models share it.
    bool firstReport(const std::string& what) const { return reported_.insert(what).second; }

private:
    std::unordered_map<std::string, int> paramIndex_;
    mutable std::unordered_set<std::string> reported_;
    friend std::shared_ptr<AnimatorController> parseController(const std::string&, const nlohmann::json&, std::string&);
};

template <>
struct AssetTraits<AnimatorController> {
    static constexpr const char* kind = "animation controller";
};

// Reads a controller; clips are loaded through the asset store (a missing clip
// leaves its state empty, with a log line). On a fault returns nullptr and writes
// "pointer: reason" to error.
std::shared_ptr<AnimatorController> parseController(const std::string& name, const nlohmann::json& doc, std::string& error);

}  // namespace bb
