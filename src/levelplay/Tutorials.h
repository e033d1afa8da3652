// The tutorial picture pager on the level controller's object (built with the tutorial).
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Tutorials : public Behaviour {
public:
    static void reflect(ClassBuilder<Tutorials>& c);
};

}  // namespace bb
