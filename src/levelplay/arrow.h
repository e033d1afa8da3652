// The direction arrow above a character: it turns to look at its target every
// frame. The level controller points it and hides it.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class arrow : public Behaviour {
public:
    Ref<GameObject> destination;  // optional first target
    Ref<Transform> target;        // what the arrow points at

    static void reflect(ClassBuilder<arrow>& c);
    void start() override;
    void update() override;

    void setTarget(Transform* tgt) { target = tgt; }
};

}  // namespace bb
