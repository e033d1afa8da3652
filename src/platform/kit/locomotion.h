// Moving and turning characters, shared by the mover and the AIs.
#pragma once
#include <string_view>

#include "platform/anim/clip.h"
#include "platform/object.h"

namespace bb {

class Animator;

// Moves the object by motion: through its CharacterController when it has one
// (sliding along walls, stepping up), else straight. True when it stands on ground
// afterwards (always true without a controller, which has no ground to lose).
bool moveCharacter(GameObject& g, Vec3 motion);
// Turns the object about the vertical towards a horizontal direction, at most
// maxDegrees this call.
void turnTowards(Transform& t, Vec3 direction, float maxDegrees);
// The distance in the ground plane.
float flatDistance(Vec3 a, Vec3 b);

// Plays a character's animation the way it is set up: a flag on its state machine
// (useAnimStates) or a legacy clip cross-faded on its model.
struct CharacterAnimation {
    bool useAnimStates = true;
    Animator* animator = nullptr;
    GameObject* model = nullptr;
    void setFlag(std::string_view flag, bool on) const;
    void crossFade(const AssetRef<AnimationClip>& clip, float seconds = 0.2f) const;
    // An attack: the state named after the clip, or the legacy clip itself.
    void playAttack(std::string_view clipName) const;
};

}  // namespace bb
