#include "activities/Exercise.h"

namespace bb {

void Exercise::reflect(ClassBuilder<Exercise>& c) {
    c.field("MinRange", &Exercise::MinRange)
        .field("MaxRange", &Exercise::MaxRange)
        .op("PlayExercise", &Exercise::PlayExercise)
        .op("Missed", &Exercise::Missed);
}

void Exercise::Setting(int MinRange1, int MaxRange1) {
    MinRange = MinRange1;
    MaxRange = MaxRange1;
}

// Filled when the activity itself is built.
void Exercise::PlayExercise() {}
void Exercise::Missed() {}

}  // namespace bb
