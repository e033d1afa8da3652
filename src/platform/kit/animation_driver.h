// Drives a character's state machine from its movement: the number "Speed" (units
// per second on the ground) picks idle, walk, run and sprint in the controller; an
// attack animation is played by name. The controller can be another model's (riding
// swaps in the horse's).
#pragma once
#include <string>

#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;
class Animator;
class CharacterMover;

class AnimationDriver : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    Ref<Animator> animator;       // the model's state machine (default: the first below this object)
    Ref<CharacterMover> mover;    // found on this object when not set
    std::string speedParameter = "Speed";

    static void reflect(ClassBuilder<AnimationDriver>& c);

    // Plays the state named after an attack clip ("humanoid/punch" plays "punch").
    void AttackAnimation(const std::string& clipName);

    void start() override;
    void update() override;
};

}  // namespace bb
