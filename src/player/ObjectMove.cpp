#include "player/ObjectMove.h"

#include "platform/time.h"

namespace bb {

void ObjectMove::reflect(ClassBuilder<ObjectMove>& c) {
    c.field("MoveForward", &ObjectMove::MoveForward)
        .field("MoveRight", &ObjectMove::MoveRight)
        .field("MoveLeft", &ObjectMove::MoveLeft)
        .field("Speed", &ObjectMove::Speed);
}

void ObjectMove::update() {
    const float step = Speed * engine().time().deltaTime();
    // Each flag is its own move, so right and left together cancel out.
    if (MoveForward) transform().translate(vec3::forward * step);
    if (MoveRight) transform().translate(vec3::right * step);
    if (MoveLeft) transform().translate(-vec3::right * step);
}

void stopBus(GameObject* bus) {
    if (ObjectMove* mover = bus ? bus->getComponent<ObjectMove>() : nullptr) mover->MoveForward = false;
}

}  // namespace bb
