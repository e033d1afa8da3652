// A fire attack of the hero; its attack behaviour is built with the combat scripts.
// The companion rescue reads which hero it belongs to.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class FlameThrough : public Behaviour {
public:
    Ref<GameObject> Hero;  // the hero whose attack gate it shares

    static void reflect(ClassBuilder<FlameThrough>& c);
};

}  // namespace bb
