// The running race, on the racing model.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Running : public Behaviour {
public:
    static void reflect(ClassBuilder<Running>& c);

    // Starts the race; filled when the race is built.
    void Setting();
};

}  // namespace bb
