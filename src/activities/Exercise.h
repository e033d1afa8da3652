// The exercise and dance rhythm activity.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Exercise : public Behaviour {
public:
    int MinRange = 0;  // exercise sequences drawn: lower bound, included
    int MaxRange = 0;  // upper bound, excluded

    static void reflect(ClassBuilder<Exercise>& c);

    void Setting(int MinRange1, int MaxRange1);
    // Begins the first turn; the activity itself is built with the activities.
    void PlayExercise();
    // A move was missed; filled with the activity (virtual: the level tests count the calls).
    virtual void Missed();
};

}  // namespace bb
