// The quest table: the designer's quest records in id order, and the working copy
// of the quest being played.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

// One target of a quest: how many reports of a name it needs.
struct Kill {
    std::string name = "Target Info";  // designer's label
    std::string target;                // the reported name ("Success", a door's name, ...)
    int amount = 0;

    static void reflect(RecordBuilder<Kill>& r);
};

// One quest record.
struct AllQuests {
    std::string name = "Quest";
    std::string statement;            // the task text of the info box and question box
    bool kill = false, reach = false, eat = false;  // designer's notes, not read
    std::vector<Kill> targets = std::vector<Kill>(5);

    static void reflect(RecordBuilder<AllQuests>& r);
};

class Quests : public Behaviour {
public:
    std::vector<AllQuests> allQuests = std::vector<AllQuests>(5);  // one per quest id
    std::vector<std::string> targets;  // working copy: target names
    std::vector<int> Amount;           // working copy: amounts
    std::string quest;                 // working copy: statement
    std::string action;                // not used

    static void reflect(ClassBuilder<Quests>& c);

    // Loads record questId into the working copy; false when there is none.
    bool setQuest(int questId);
    const std::vector<std::string>& getQuestTarget() const { return targets; }
    const std::vector<int>& getQuestTargetAmount() const { return Amount; }
    const std::string& getStatement() const { return quest; }
};

}  // namespace bb
