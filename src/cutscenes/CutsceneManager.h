// A camera rig that pans sideways for a given time (the scripted-camera scenes).
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class CutsceneManager : public Behaviour {
public:
    bool started = false;
    int questNo = 0;
    float speed = 0;  // units per second along its own right axis

    static void reflect(ClassBuilder<CutsceneManager>& c);

    // Filled with the cut-scenes.
    void StartCutscene(int quest, float time);
};

}  // namespace bb
