// The example of docs/writing-a-script.md: a bell that rings a few times, a little
// apart, each time its operation is called.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class DemoBell : public Behaviour {
public:
    int rings = 3;      // strokes per Ring
    float gap = 0.5f;   // seconds of scaled time between two strokes

    static void reflect(ClassBuilder<DemoBell>& c);
    void Ring();

private:
    Sequence Strokes();
    SequenceId ringing_ = 0;
};

}  // namespace bb
