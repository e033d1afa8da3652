#include "player/PlayerInputControllerC.h"

namespace bb {

void PlayerInputControllerC::reflect(ClassBuilder<PlayerInputControllerC>& c) {
    c.field("eats", &PlayerInputControllerC::eats)
        .field("tutorial", &PlayerInputControllerC::tutorial)
        .field("tutorialprogress", &PlayerInputControllerC::tutorialprogress)
        .field("stamina", &PlayerInputControllerC::stamina)
        .field("maxStamina", &PlayerInputControllerC::maxStamina)
        .op("Sleep", &PlayerInputControllerC::Sleep);
}

void PlayerInputControllerC::Sleep() {}

}  // namespace bb
