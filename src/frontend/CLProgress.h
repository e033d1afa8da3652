// Level progress: raises the highest unlocked level when a level is completed.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class CLProgress : public Behaviour {
public:
    static void reflect(ClassBuilder<CLProgress>& c);

    // Stores currentLevel + 1 under key and raises "SavedQuest" to it (with a log line).
    void updateLevel(const std::string& key, int currentLevel);
    // The same without the line; returns the value now under key.
    int getUpdatedLevel(const std::string& key, int currentLevel);
    void ResetData();
};

}  // namespace bb
