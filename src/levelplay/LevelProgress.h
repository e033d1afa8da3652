// The one rule for "next level" progress, shared by the level controller and the
// level-progress script of the front end.
#pragma once
#include <string_view>

namespace bb {

class Settings;

// The level after current. The stored level is outside input: at the top of the
// int range it stays put rather than wrapping to a negative level.
int nextLevel(int current);

struct StoredProgress {
    int stored;   // the value now under the key
    bool raised;  // "SavedQuest" was raised to it
};

// Stores the level after current under key and raises "SavedQuest" to what the key
// then holds; the highest unlocked level is never lowered.
StoredProgress storeNextLevel(Settings& settings, std::string_view key, int current);

}  // namespace bb
