// The menu's intro video, on the first menu visit of a run.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class PlayVideo : public Behaviour {
public:
    Ref<GameObject> mainCanvas, Exitscreen, MainCam, Video, LoadingCanvas;
    bool ifVideo = true;
    // The run's first-visit flag is shared::firstLaunch.

    static void reflect(ClassBuilder<PlayVideo>& c);
    void awake() override;
};

}  // namespace bb
