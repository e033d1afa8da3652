/*
 * Wraps storeNextLevel for other scripts: one call logs when the result says a level was raised,
 * the other hands back the stored value.
 */
#include "frontend/CLProgress.h"

#include "core/keys.h"
#include "levelplay/LevelProgress.h"
#include "platform/settings.h"

namespace bb {

void CLProgress::reflect(ClassBuilder<CLProgress>& c) { c.op("ResetData", &CLProgress::ResetData); }

void CLProgress::updateLevel(const std::string& key, int currentLevel) {
    if (storeNextLevel(engine().settings(), key, currentLevel).raised) logf("Proceed to level : {}", nextLevel(currentLevel));
}

int CLProgress::getUpdatedLevel(const std::string& key, int currentLevel) {
    return storeNextLevel(engine().settings(), key, currentLevel).stored;
}

// Clears SavedQuest alone; a level stored under a caller's own key stays.
void CLProgress::ResetData() { engine().settings().setInt(keys::SavedQuest, 0); }

}  // namespace bb
