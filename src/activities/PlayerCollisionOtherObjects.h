// On the pupil: walking into the level-selection volume opens its panel, walking
// through a door reports the door's room as a target.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class QuestManager;

class PlayerCollisionOtherObjects : public Behaviour {
public:
    Ref<QuestManager> QuestM;  // found at start

    static void reflect(ClassBuilder<PlayerCollisionOtherObjects>& c);
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace bb
