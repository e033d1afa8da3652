// Animation clips: keyframed rotations, offsets and scales of a model's parts.
//
// A clip moves parts found by name below the animated object (the object itself is
// the part ""). Values are relative to the part's rest pose: a rotation is turned on
// top of the rest rotation, an offset is added to the rest position, a scale
// multiplies the rest scale. Between two keys the value eases in and out, so every
// move starts and stops softly.
//
// Clips live in sets, one JSON file per kind of model (assets/data/anim/clips/NAME.json):
//
//   { "clips": { "idle": { "length": 2, "wrap": "loop",
//                          "parts": { "Head": { "rot": [[0, 0,0,0], [1, 4,0,0], [2, 0,0,0]] },
//                                     "Torso": { "pos": [[0, 0,0,0], [1, 0,0.02,0], [2, 0,0,0]] } } } } }
//
// A key is [time, x, y, z]: Euler degrees for "rot", units for "pos", factors for
// "scale". The asset name of a clip is "SET/CLIP" ("humanoid/idle"); its own name is
// the part after the slash, which is the name scripts play it by.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>  // Required for: parseClipSet()

#include "platform/assets.h"
#include "platform/math.h"

namespace bb {

enum class WrapMode {
    Once,   // plays to the end, then stops (a state machine holds the last frame)
    Loop,   // starts over
    Clamp,  // holds the last frame and goes on playing
};

enum class Channel : uint8_t { Rotation = 1, Position = 2, Scale = 4 };

struct Keyframes {
    std::vector<float> times;  // ascending, within the clip
    std::vector<Vec3> values;  // pos and scale keys
    std::vector<Quat> turns;   // rot keys, made from the Euler degrees at load
};

struct ClipTrack {
    std::string part;  // name of the moved part ("" the animated object itself)
    uint8_t channels = 0;
    Keyframes rot, pos, scale;
};

class AnimationClip {
public:
    std::string name;      // "idle"
    std::string setName;   // "humanoid"
    float length = 1;      // seconds, > 0
    WrapMode wrap = WrapMode::Loop;
    bool eased = true;     // false: straight lines between keys
    std::vector<ClipTrack> tracks;

    // The clip's own time for a play time (wrapped or clamped by the wrap mode).
    float localTime(float playTime) const;
    // Samples one track at a clip time.
    Quat sampleRotation(const ClipTrack& t, float time) const;
    Vec3 samplePosition(const ClipTrack& t, float time) const;
    Vec3 sampleScale(const ClipTrack& t, float time) const;
};

struct ClipSet {
    std::string name;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    const std::shared_ptr<AnimationClip>* find(std::string_view clip) const;
};

template <>
struct AssetTraits<AnimationClip> {
    static constexpr const char* kind = "animation clip";
};
template <>
struct AssetTraits<ClipSet> {
    static constexpr const char* kind = "animation clip set";
};

// Reads a clip set; on a fault returns nullptr and writes "pointer: reason" to error.
std::shared_ptr<ClipSet> parseClipSet(const std::string& setName, const nlohmann::json& doc, std::string& error);

// The name a clip is played by, from its asset name: "humanoid/idle" gives "idle".
std::string_view clipShortName(std::string_view assetName);

// Soft start and stop: 3t² − 2t³, clamped to 0..1.
inline float easeInOut(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

}  // namespace bb
