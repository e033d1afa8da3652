// The story trigger on the level controller's object: entering a "Trigger" volume
// takes the current character away, and after quest 12 the story moves on.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class PointsAndDestinations : public Behaviour {
public:
    int questId = 0;
    Ref<GameObject> player;  // the current character
    // Not read:
    Ref<GameObject> destination;
    std::vector<Ref<GameObject>> objects;
    int successPoints = 0;
    int counter = 0;

    static void reflect(ClassBuilder<PointsAndDestinations>& c);
    void start() override;

    void Action();
    void showAction() {}
    void pointNext() {}
    void reachedDestination() {}

    static constexpr int kStoryQuest = 12;

private:
    void copyFromController();
    Sequence actionRoutine();
};

}  // namespace bb
