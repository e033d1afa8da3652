// The mode panel: career play, and free play once the player is past level 8.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Modes : public Behaviour {
public:
    Ref<GameObject> CnvFreeMode;  // the free-play panel
    Ref<GameObject> lockImage;    // over the free-play button

    static void reflect(ClassBuilder<Modes>& c);
    void start() override;

    void playCareerMode();
    void playFreeMode();
    void showCnvFreeMode();
    void hideCnvFreeMode();
    // A rewarded video: watched to the end opens free play for this visit.
    void watchVideo();
    void hideLocker();
};

}  // namespace bb
