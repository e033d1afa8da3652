// A marker that keeps facing the player character.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Target : public Behaviour {
public:
    Ref<GameObject> player;  // the last active object tagged "Player" at start

    static void reflect(ClassBuilder<Target>& c);
    void start() override;
    void update() override;
};

}  // namespace bb
