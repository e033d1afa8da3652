#include "activities/MultipleChoice.h"

namespace bb {

void MultipleChoice::reflect(ClassBuilder<MultipleChoice>& c) {
    c.field("MaxTryNumber", &MultipleChoice::MaxTryNumber)
        .field("CorrectAnswerToSuccess", &MultipleChoice::CorrectAnswerToSuccess)
        .field("MinRange", &MultipleChoice::MinRange)
        .field("MaxRange", &MultipleChoice::MaxRange)
        .op("Question", &MultipleChoice::Question);
}

void MultipleChoice::Setting(int MaxTryNumber1, int CorrectAnswerToSuccess1, int MinRange1, int MaxRange1) {
    MaxTryNumber = MaxTryNumber1;
    CorrectAnswerToSuccess = CorrectAnswerToSuccess1;
    MinRange = MinRange1;
    MaxRange = MaxRange1;
}

// Filled when the quiz itself is built.
void MultipleChoice::Question() {}

}  // namespace bb
