// A scene switch: shows one list of objects, then hides another.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class EnableDisableObjects : public Behaviour {
public:
    std::vector<Ref<GameObject>> EnableObjects;
    std::vector<Ref<GameObject>> DisableObjects;

    static void reflect(ClassBuilder<EnableDisableObjects>& c);
    void Execute();
};

}  // namespace bb
