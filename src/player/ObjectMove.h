// Drives its object along its own axes (a bus that drives in until a cut-scene stops it).
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class ObjectMove : public Behaviour {
public:
    bool MoveForward = false;
    bool MoveRight = false;
    bool MoveLeft = false;
    float Speed = 2;  // units per second along each axis that is set

    static void reflect(ClassBuilder<ObjectMove>& c);
    void update() override;
};

// What the cut-scenes do to stop a bus: clears MoveForward of its mover, if it has one.
void stopBus(GameObject* bus);

}  // namespace bb
