// Shows two inside objects of the level when it starts.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class QuestManager;

class OnoffObjectsLevel : public Behaviour {
public:
    Ref<QuestManager> QuestM;  // found at start
    Ref<GameObject> InsideObjectEngine;
    Ref<GameObject> InsideObjectTrain1;

    static void reflect(ClassBuilder<OnoffObjectsLevel>& c);
    void start() override;
    void LevelWiseOnOffObject();
};

}  // namespace bb
