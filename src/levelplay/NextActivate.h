// Waypoint data on a "NextPoint" volume: where a runner goes next and what it looks at.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class NextActivate : public Behaviour {
public:
    Ref<GameObject> Target;
    Ref<GameObject> LookAtObject;

    static void reflect(ClassBuilder<NextActivate>& c);
};

}  // namespace bb
