// Keeps its object turned toward one target.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class lookAt : public Behaviour {
public:
    Ref<Transform> Bus;

    static void reflect(ClassBuilder<lookAt>& c) { c.field("Bus", &lookAt::Bus); }
    void update() override {
        if (Transform* t = Bus.get()) transform().lookAt(*t);
    }
};

}  // namespace bb
