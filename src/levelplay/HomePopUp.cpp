/*
 * Connects the home pop-up's two buttons to the active character and to the two companions.
 * update() searches for the character until one is active, and the sleep button depends on that
 * result; the leave-or-call button works from Mate and Child alone.
 */
#include "levelplay/HomePopUp.h"

#include "core/script_helpers.h"
#include "platform/kit/character_status.h"  // before companion_ai.h, which needs it complete
#include "platform/kit/companion_ai.h"
#include "player/PlayerInputControllerC.h"

namespace bb {

void HomePopUp::reflect(ClassBuilder<HomePopUp>& c) {
    c.field("aifriend", &HomePopUp::aifriend)
        .field("playerList", &HomePopUp::playerList)
        .field("Mate", &HomePopUp::Mate)
        .field("Child", &HomePopUp::Child)
        .field("player", &HomePopUp::player)
        .field("startFlow", &HomePopUp::startFlow)
        .field("leaveCallButton", &HomePopUp::leaveCallButton)
        .field("sleepWakeUpButton", &HomePopUp::sleepWakeUpButton)
        .field("sleep", &HomePopUp::sleep)
        .op("SleepWakeUp", &HomePopUp::SleepWakeUp)
        .op("LeaveCallMate", &HomePopUp::LeaveCallMate);
}

void HomePopUp::start() { aifriend = findObjectOfType<CompanionAI>(); }

void HomePopUp::update() {
    if (!startFlow) return;
    // Every entry counts, the fourth character's too; none active yet: look again.
    player = lastActive(playerList);
    if (player) startFlow = false;
}

void HomePopUp::SleepWakeUp() {
    // A tap before update() has found a character does nothing.
    if (!player) return;
    if (auto* pupil = player->getComponent<PlayerInputControllerC>()) pupil->Sleep();
}

void HomePopUp::LeaveCallMate() {
    if (!Mate || !Child) {
        logLine("Please assign mate and child object in HomePopUp script");
        return;
    }
    auto* mate = Mate->getComponent<CompanionAI>();
    auto* child = Child->getComponent<CompanionAI>();
    // One follower is enough to count as following, which brings the pair back into step: if only
    // the mate follows, both are stopped and the label becomes "Call"; the next tap finds neither
    // following, so both follow and it reads "Leave".
    const bool following = (mate && mate->allowFollowing) || (child && child->allowFollowing);
    for (CompanionAI* c : {mate, child}) {
        // An object without the companion component is passed over, and the other still obeys.
        if (!c) continue;
        if (following) c->stop();
        else c->follow();
    }
    if (leaveCallButton)
        if (Text* t = leaveCallButton->gameObject().getComponentInChildren<Text>(true)) t->text = following ? "Call" : "Leave";
}

}  // namespace bb
