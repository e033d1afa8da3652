// The side-quest notifier: one side quest writes its hint into the side notifier.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class FreeQuests : public Behaviour {
public:
    Ref<Image> sideNotifier;  // with a child text
    // Not read:
    std::vector<int> FreeQuestVar = std::vector<int>(4);
    Ref<GameObject> mate, Child1, Player;

    static void reflect(ClassBuilder<FreeQuests>& c);

    void StartFreeQuest(int quest);

    static constexpr const char* kSleepHint = "Go Sleep to get Baby Wolf";
};

}  // namespace bb
