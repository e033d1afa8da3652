// The pupil's controller. The level reads its stamina and sets its eat flag; the
// controller itself (jump, stamina, task triggers) is built with the player.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class PlayerInputControllerC : public Behaviour {
public:
    bool eats = false;        // the eat button is meant for this pupil
    bool tutorial = true;     // cleared at start
    int tutorialprogress = 0;
    float stamina = 1.0f;     // current stamina
    float maxStamina = 1.0f;  // stamina ceiling

    static void reflect(ClassBuilder<PlayerInputControllerC>& c);

    // The sleep button; filled with the player's task triggers.
    void Sleep();
};

}  // namespace bb
