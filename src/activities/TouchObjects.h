// The tap dispatcher: a tap on a tagged object starts what the tag means. The
// level enables it where taps are meant; the dispatch is built with the activities.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class TouchObjects : public Behaviour {
public:
    static void reflect(ClassBuilder<TouchObjects>& c);
};

}  // namespace bb
