// The chemistry practical at the laboratory table (built with the activities).
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class ChemistryPracticle : public Behaviour {
public:
    static void reflect(ClassBuilder<ChemistryPracticle>& c);
};

}  // namespace bb
