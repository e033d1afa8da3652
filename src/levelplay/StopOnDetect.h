// A marker script with no behaviour.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class StopOnDetect : public Behaviour {
public:
    static void reflect(ClassBuilder<StopOnDetect>& c);
};

}  // namespace bb
