// The HUD walk-through, its dialog box and the eat bar (built with the walk-through).
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class CanvasScript : public Behaviour {
public:
    static void reflect(ClassBuilder<CanvasScript>& c);
};

}  // namespace bb
