// The smallest example of the engine at work: a behaviour whose sequence blinks a
// lamp once a second, and an operation a button (or invoke-by-name) calls.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class DemoBlinker : public Behaviour {
public:
    Ref<GameObject> lamp;   // the object switched on and off
    float period = 1.0f;    // seconds of scaled time between switches
    int blinks = 0;         // switches so far
    int presses = 0;        // times Press ran

    static void reflect(ClassBuilder<DemoBlinker>& c);
    void start() override;
    void Press();

private:
    Sequence Blink();
};

void registerDemoClasses();

}  // namespace bb
