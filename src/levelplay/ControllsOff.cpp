/*
 * Polls the ride-away script on Player and hides four control objects while its controlsoff flag
 * is set. The hiding repeats every frame, so a control shown again elsewhere goes away at the next
 * update; nothing here brings them back.
 */
#include "levelplay/ControllsOff.h"

#include "core/script_helpers.h"
#include "cutscenes/BikeCutscene.h"

namespace bb {

void ControllsOff::reflect(ClassBuilder<ControllsOff>& c) {
    c.field("Player", &ControllsOff::Player)
        .field("Joystick", &ControllsOff::Joystick)
        .field("PlayerCfpp", &ControllsOff::PlayerCfpp)
        .field("Singlefire", &ControllsOff::Singlefire)
        .field("Multiplefire", &ControllsOff::Multiplefire);
}

void ControllsOff::update() {
    if (!Player) return;
    auto* ride = Player->getComponent<BikeCutscene>();
    if (!ride || !ride->controlsoff) return;
    setShown(Joystick, false);
    setShown(PlayerCfpp, false);
    setShown(Singlefire, false);
    setShown(Multiplefire, false);
}

}  // namespace bb
