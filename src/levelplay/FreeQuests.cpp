/*
 * Writes the sleep hint into the notifier's child text for side quest 4; other quest numbers, or a
 * missing notifier or text, leave everything as it was.
 */
#include "levelplay/FreeQuests.h"

namespace bb {

void FreeQuests::reflect(ClassBuilder<FreeQuests>& c) {
    c.field("sideNotifier", &FreeQuests::sideNotifier)
        .field("FreeQuestVar", &FreeQuests::FreeQuestVar)
        .field("mate", &FreeQuests::mate)
        .field("Child1", &FreeQuests::Child1)
        .field("Player", &FreeQuests::Player)
        .op("StartFreeQuest", &FreeQuests::StartFreeQuest);
}

void FreeQuests::StartFreeQuest(int quest) {
    if (quest != 4 || !sideNotifier) return;
    if (Text* t = sideNotifier->gameObject().getComponentInChildren<Text>(true)) t->text = kSleepHint;
}

}  // namespace bb
