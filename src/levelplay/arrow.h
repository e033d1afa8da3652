// The direction arrow above a character. The level points it and hides it; its
// turning towards the target comes with the markers.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class arrow : public Behaviour {
public:
    Ref<GameObject> destination;  // optional first target
    Ref<Transform> target;        // what the arrow points at

    static void reflect(ClassBuilder<arrow>& c);

    void setTarget(Transform* tgt) { target = tgt; }
};

}  // namespace bb
