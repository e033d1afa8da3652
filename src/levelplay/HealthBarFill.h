// The companion rescue: the companion "Velira" entering this volume joins the hero
// and counts as a quest target.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class QuestManager;

class HealthBarFill : public Behaviour {
public:
    Ref<QuestManager> QuestM;  // found at start

    static void reflect(ClassBuilder<HealthBarFill>& c);
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace bb
