/*
 * Copies one designer record into the working fields that the getters return, leaving the record
 * itself unchanged so that the quest can be loaded again.
 */
#include "levelplay/Quests.h"

namespace bb {

void Kill::reflect(RecordBuilder<Kill>& r) {
    r.field("name", &Kill::name).field("target", &Kill::target).field("amount", &Kill::amount);
}

void AllQuests::reflect(RecordBuilder<AllQuests>& r) {
    r.field("name", &AllQuests::name)
        .field("statement", &AllQuests::statement)
        .field("kill", &AllQuests::kill)
        .field("reach", &AllQuests::reach)
        .field("eat", &AllQuests::eat)
        .field("targets", &AllQuests::targets);
}

void Quests::reflect(ClassBuilder<Quests>& c) {
    c.field("allQuests", &Quests::allQuests)
        .field("targets", &Quests::targets)
        .field("Amount", &Quests::Amount)
        .field("quest", &Quests::quest)
        .field("action", &Quests::action);
}

// The id is checked before anything is cleared, so a failed call keeps the previous quest's
// working copy.
bool Quests::setQuest(int questId) {
    if (questId < 0 || static_cast<size_t>(questId) >= allQuests.size()) return false;
    const AllQuests& q = allQuests[static_cast<size_t>(questId)];
    targets.clear();
    Amount.clear();
    // Both lists grow together, so index i names a target and its amount. Records with blank
    // targets are copied too.
    for (const Kill& k : q.targets) {
        targets.push_back(k.target);
        Amount.push_back(k.amount);
    }
    quest = q.statement;
    return true;
}

}  // namespace bb
