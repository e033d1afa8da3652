// A bobbing pointer: it eases towards one of its two local positions and swaps
// them every half second, so it never settles unless both are the same.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Pointer : public Behaviour {
public:
    Vec3 initPosition{0, 0, 0}, finalPosition{0, 0, 0};  // local positions
    Vec3 temp{0, 0, 0};                                  // the one it moves towards
    bool isUp = false;

    static void reflect(ClassBuilder<Pointer>& c);
    void start() override;
    void update() override;

    void ResetPosition();
};

}  // namespace bb
