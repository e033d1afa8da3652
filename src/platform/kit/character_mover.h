// Walks a character: a move direction and a jump input (from AttackControl's
// joystick reading, or from any script), speed, gravity, and control that can be
// taken away (a dodge roll) while gravity goes on.
#pragma once
#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;

class CharacterMover : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    float speed = 4;          // units per second at full stick and speed setting "10"
    float gravity = 30;       // units per second squared (0 while flying)
    float jumpSpeed = 8;      // upward speed of a jump
    float turnSpeed = 720;    // degrees per second towards the movement
    bool canControl = true;   // false: inputs are ignored, gravity still pulls
    // ---- inputs (written every frame by the controls) ------------------------------
    Vec3 moveDirection{0, 0, 0};  // world direction, length up to 1
    bool inputJump = false;
    float speedFactor = 1;        // AttackControl's speed setting ("10" → 1, "16" → 1.6, "0" → 0)

    static void reflect(ClassBuilder<CharacterMover>& c);

    // Horizontal and vertical speed of the last frame, units per second.
    Vec3 velocity() const { return velocity_; }
    float horizontalSpeed() const;
    bool grounded() const { return grounded_; }

    void update() override;

private:
    Vec3 velocity_{0, 0, 0};
    float fall_ = 0;
    bool grounded_ = true;
    bool jumpHeld_ = false;  // a held button jumps once until it is let go
};

}  // namespace bb
