/*
 * Runs the collecting quest as a chain: StartQuest() places the first item after a second, and
 * each gotOne() removes the touched item and places the next until the list is used up.
 */
#include "levelplay/CollectionQuest.h"

#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"

namespace bb {

void CollectionQuest::reflect(ClassBuilder<CollectionQuest>& c) {
    c.field("Meat", &CollectionQuest::Meat)
        .field("positions", &CollectionQuest::positions)
        .field("counter", &CollectionQuest::counter)
        .op("StartQuest", &CollectionQuest::StartQuest)
        .op("gotOne", &CollectionQuest::gotOne)
        .op("removeOnTimeUp", &CollectionQuest::removeOnTimeUp);
}

void CollectionQuest::StartQuest() { startSequence(startRoutine()); }

Sequence CollectionQuest::startRoutine() {
    co_await wait(1.0f);
    counter = 0;
    placeNext();
}

void CollectionQuest::gotOne(GameObject* obj) {
    if (obj) destroy(*obj);
    // The counter is already one past the standing item: with three places it is 3 once the third
    // is out, so collecting that one places nothing more.
    if (counter < static_cast<int>(positions.size())) placeNext();
}

// The item at positions[counter], the arrow pointed at it, the counter moved on.
void CollectionQuest::placeNext() {
    GameObject* place = entryAt(positions, counter, "CollectionQuest.positions");
    if (!place) return;
    // The controller on this object is preferred; the scene-wide search is the fallback.
    QuestManager* qm = getComponent<QuestManager>();
    if (!qm) qm = findObjectOfType<QuestManager>();
    if (qm) qm->setArrowDirection(&place->transform());
    if (Meat) instantiate(*Meat, place->transform().position(), Quat(1, 0, 0, 0));
    ++counter;
}

}  // namespace bb
