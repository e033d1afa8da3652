#include "frontend/CLProgress.h"

#include <climits>

#include "core/keys.h"
#include "platform/settings.h"

namespace bb {

void CLProgress::reflect(ClassBuilder<CLProgress>& c) { c.op("ResetData", &CLProgress::ResetData); }

void CLProgress::updateLevel(const std::string& key, int currentLevel) {
    // The stored level is outside input: at the top of the range it stays put.
    const int next = currentLevel < INT_MAX ? currentLevel + 1 : currentLevel;
    settings().setInt(key, next);
    if (settings().getInt(keys::SavedQuest) < settings().getInt(key)) {
        settings().setInt(keys::SavedQuest, settings().getInt(key));
        logf("Proceed to level : {}", next);
    }
}

int CLProgress::getUpdatedLevel(const std::string& key, int currentLevel) {
    const int next = currentLevel < INT_MAX ? currentLevel + 1 : currentLevel;
    settings().setInt(key, next);
    if (settings().getInt(keys::SavedQuest) < settings().getInt(key))
        settings().setInt(keys::SavedQuest, settings().getInt(key));
    return settings().getInt(key);
}

void CLProgress::ResetData() { settings().setInt(keys::SavedQuest, 0); }

}  // namespace bb
