// A move button of the exercise that counts as missed when it is not pressed in time.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class QuestManager;

class OffObjects : public Behaviour {
public:
    Ref<QuestManager> QuestM;  // found at start
    float Time = 3;            // seconds before the move counts as missed

    static void reflect(ClassBuilder<OffObjects>& c);
    void start() override;
    // Every call reports its own miss when its wait ends, even after an earlier one
    // has hidden this object: the wait runs on the level controller.
    void OffObject();
};

}  // namespace bb
