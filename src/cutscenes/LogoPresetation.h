// A logo that fills in over 2 s, then the main canvas.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class LogoPresetation : public Behaviour {
public:
    bool execution = false;
    float counter = 0;
    Ref<GameObject> logoFiller;  // an object with an image
    Ref<GameObject> mainCanvas;
    Ref<GameObject> Exitscreen;  // not used
    float loadSceneAfter = 4;
    // Its run flag is shared::logoFirstLaunch (read by nobody).

    static void reflect(ClassBuilder<LogoPresetation>& c);
    void update() override;

    void StartMainCanvas();
};

}  // namespace bb
