// Steps every classroom activity shares: its one report of success to the level
// controller, animation flags on optional state machines, and a clamped bank range.
#pragma once
#include <string_view>

#include "platform/anim/animator.h"
#include "platform/handle.h"

namespace bb {

class Component;
class QuestManager;

// Creates the empty object "Success" and passes it to targetKilled, which counts the
// level's "Success" target. Without a controller the report is logged and dropped.
void reportSuccess(Component& from, QuestManager* qm);

// Sets a flag on a state machine the scene may leave unset.
inline void setFlag(const Ref<Animator>& anim, std::string_view flag, bool on) {
    if (Animator* a = anim.get()) a->setBool(flag, on);
}

// The part of [minRange, maxRange) that a bank of bankSize entries holds. A range
// reaching past the bank is cut to it, with a log line naming the owner the first
// time (warned remembers that it was said).
struct BankRange {
    int min = 0, max = 0;  // max excluded; min >= max: nothing to draw
};
BankRange clampToBank(std::string_view owner, int minRange, int maxRange, size_t bankSize, bool& warned);

}  // namespace bb
