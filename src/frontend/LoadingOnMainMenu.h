// The menu's loading bar: fills at Speed per second, then shows the main canvas.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/ui.h"

namespace bb {

class Animator;

class LoadingOnMainMenu : public Behaviour {
public:
    Ref<GameObject> loadobj;       // the loading panel
    Ref<Image> loadingBarFiller;   // fill amount 0..1 is the bar
    Ref<GameObject> MainCanvas;
    float Speed = 0.2f;            // of the bar, per second (5 s to fill)
    Ref<GameObject> MainCam;       // its animation controller is switched on at the end

    static void reflect(ClassBuilder<LoadingOnMainMenu>& c);
    void start() override;
    void update() override;
};

}  // namespace bb
