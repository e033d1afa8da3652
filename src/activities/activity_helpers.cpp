/*
 * Reports an activity's success to the level and trims draw ranges to the bank they index.
 */
#include "activities/activity_helpers.h"

#include "levelplay/QuestManager.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace bb {

void reportSuccess(Component& from, QuestManager* qm) {
    if (!qm) {
        logf("{} on \"{}\": no level controller to report \"Success\" to", from.classInfo() ? from.classInfo()->name : "activity",
             from.gameObject().name());
        return;
    }
    GameObject* success = from.scene().createObject("Success");
    qm->targetKilled(success);
}

// Only max is cut to the bank size, and min is only raised to 0: -2 to 12 on 10 entries gives 0 to
// 10, while 12 to 15 gives 12 to 10, an empty range the caller must test for.
BankRange clampToBank(std::string_view owner, int minRange, int maxRange, size_t bankSize, bool& warned) {
    BankRange r{minRange < 0 ? 0 : minRange, maxRange};
    int size = static_cast<int>(bankSize);
    if (r.max > size || minRange < 0) {
        if (!warned)
            logf("{}: the draw range {} to {} reaches past its bank of {} entries; drawn below {}", owner, minRange, maxRange,
                 bankSize, size);
        warned = true;
        if (r.max > size) r.max = size;
    }
    return r;
}

}  // namespace bb
