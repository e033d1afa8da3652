// The collect-the-items quest on the level controller's object: one item stands at
// a time; touching it creates the next at the next place and points the arrow there.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class CollectionQuest : public Behaviour {
public:
    Ref<GameObject> Meat;                    // the item's template
    std::vector<Ref<GameObject>> positions;  // the places, in order
    int counter = 0;                         // items placed so far

    static void reflect(ClassBuilder<CollectionQuest>& c);

    void StartQuest();
    void gotOne(GameObject* obj);
    void removeOnTimeUp() {}

private:
    void placeNext();
    Sequence startRoutine();
};

}  // namespace bb
