// Drags a 2D physics ball with one finger; let go, it falls and bounces.
#pragma once
#include "platform/behaviour.h"
#include "platform/physics/physics2d.h"
#include "platform/reflect.h"

namespace bb {

class DragScript : public Behaviour {
public:
    float deltaX = 0, deltaY = 0;  // touch point minus the ball's position
    Ref<Rigidbody2D> rb;           // found at start
    bool moveAllowed = false;

    static void reflect(ClassBuilder<DragScript>& c);
    void start() override;
    void update() override;

private:
    PhysicsMaterial2D bouncy_{0.4f, 0.75f};  // one material for every release
};

}  // namespace bb
