// Drags an object across the screen plane: pressed on its collider, it keeps its
// offset from the pointer and its depth while the pointer moves.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class DragDropOnTouch : public Behaviour {
public:
    Vec3 Dist{0, 0, 0};  // the object's screen position at the press
    float PosX = 0, PosY = 0;

    static void reflect(ClassBuilder<DragDropOnTouch>& c);
    void update() override;

private:
    bool dragging_ = false;
};

}  // namespace bb
