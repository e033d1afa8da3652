/*
 * Works out the next level and records it in the settings.
 */
#include "levelplay/LevelProgress.h"

#include <climits>

#include "core/keys.h"
#include "platform/settings.h"

namespace bb {

int nextLevel(int current) { return current < INT_MAX ? current + 1 : current; }

StoredProgress storeNextLevel(Settings& settings, std::string_view key, int current) {
    settings.setInt(key, nextLevel(current));
    const int stored = settings.getInt(key);
    // With 5 stored, a SavedQuest of 3 is raised to 5, while one of 7 stays and raised comes back
    // false.
    const bool raise = settings.getInt(keys::SavedQuest) < stored;
    if (raise) settings.setInt(keys::SavedQuest, stored);
    return {stored, raise};
}

}  // namespace bb
