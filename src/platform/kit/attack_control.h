// The hero's controls: the joystick turned into the mover's direction, the speed
// setting, the shared attack gate and what the attack scripts need to know.
#pragma once
#include <string>

#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;
class CharacterMover;

class AttackControl : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    bool Fireball = true;               // the attack gate: an attack may start
    std::string JoystickOnOff = "10";   // speed setting: "0" stands still, "10" normal, "16" sprint
    Ref<Transform> attackPoint;         // where shots start
    bool shootingMode = false;          // aims with the chest while shooting (CharacterIK)
    Ref<GameObject> mainModel;          // the visible model (the character, or the horse when riding)
    bool useAnimStates = true;          // the model plays states (true) or legacy clips
    Ref<GameObject> pet;                // the summoned companion, if any
    Ref<GameObject> Maincam;            // the camera to keep when a map starts
    Ref<CharacterMover> motor;          // found on this object when not set
    bool joystickInput = true;          // reads the "Horizontal"/"Vertical" axes each frame

    static void reflect(ClassBuilder<AttackControl>& c);

    // The speed setting as a factor of the mover's speed (1 for "10").
    float speedSetting() const;

    void start() override;
    void update() override;

private:
    mutable std::string reportedSetting_;
    Ref<GameObject> camera_;  // the view the stick is read against
    double nextCameraLook_ = 0;
};

}  // namespace bb
