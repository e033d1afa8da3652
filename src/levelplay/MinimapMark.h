// A minimap mark that follows its target over the ground, at its own height.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class MinimapMark : public Behaviour {
public:
    Ref<GameObject> target;

    static void reflect(ClassBuilder<MinimapMark>& c);
    void start() override;
    void update() override;
};

}  // namespace bb
