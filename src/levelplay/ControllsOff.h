// Keeps the player's controls hidden once the bike ride-away has begun.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class ControllsOff : public Behaviour {
public:
    Ref<GameObject> Player;  // carries the ride-away script
    Ref<GameObject> Joystick, PlayerCfpp, Singlefire, Multiplefire;

    static void reflect(ClassBuilder<ControllsOff>& c);
    void update() override;
};

}  // namespace bb
