// The classroom quiz at the white board.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class MultipleChoice : public Behaviour {
public:
    int MaxTryNumber = 0;            // question budget (questions asked stay below it)
    int CorrectAnswerToSuccess = 0;  // right answers that win
    int MinRange = 0;                // question-bank indices drawn, lower bound
    int MaxRange = 0;                // and upper bound

    static void reflect(ClassBuilder<MultipleChoice>& c);

    // The level configures the quiz while it sets the level up.
    void Setting(int MaxTryNumber1, int CorrectAnswerToSuccess1, int MinRange1, int MaxRange1);
    // Puts up the next question; the quiz itself is built with the activities.
    void Question();
};

}  // namespace bb
