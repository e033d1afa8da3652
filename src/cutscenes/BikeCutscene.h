// The ride-away ending at the bike point; the level's control switch reads its flag.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class BikeCutscene : public Behaviour {
public:
    bool controlsoff = false;  // the ride has begun: the player's controls stay hidden

    static void reflect(ClassBuilder<BikeCutscene>& c);
};

}  // namespace bb
