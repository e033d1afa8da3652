// On an element object of the chemistry bench: plays that object's animation when the
// element is picked (the formula lab and the practical alike).
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Chemical : public Behaviour {
public:
    Ref<GameObject> Object;  // its state machine is switched on by Execute

    static void reflect(ClassBuilder<Chemical>& c);
    // Switches the state machine on, so that it plays from its start state.
    void Execute();
};

}  // namespace bb
