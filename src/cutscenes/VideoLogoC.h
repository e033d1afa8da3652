// The start-up logo: waits, then opens the main menu.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class VideoLogoC : public Behaviour {
public:
    float startGameAfterSec = 5;

    static void reflect(ClassBuilder<VideoLogoC>& c);
    void start() override;
};

}  // namespace bb
