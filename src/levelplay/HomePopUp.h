// The home pop-up: the sleep button and the button that sends the mate and the
// child away or calls them back.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class CompanionAI;

class HomePopUp : public Behaviour {
public:
    Ref<CompanionAI> aifriend;  // found at start
    std::vector<Ref<GameObject>> playerList = std::vector<Ref<GameObject>>(3);
    Ref<GameObject> Mate, Child;
    Ref<GameObject> player;     // the last active entry of playerList
    bool startFlow = true;      // find the player (again)
    Ref<Button> leaveCallButton, sleepWakeUpButton;
    bool sleep = false;         // not read

    static void reflect(ClassBuilder<HomePopUp>& c);
    void start() override;
    void update() override;

    void SleepWakeUp();
    void LeaveCallMate();
};

}  // namespace bb
