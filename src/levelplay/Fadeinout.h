// The white screen fade between shots: in over 1 s of game time, out over 1 s of
// real time. The fades are tweens beside the caller; they never block it. The screen
// catches taps while it comes in, not while it clears.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class Fadeinout : public Behaviour {
public:
    Ref<Image> WhiteScreen;  // covers the screen

    static void reflect(ClassBuilder<Fadeinout>& c);
    void start() override;

    // In, a second opaque, out, a second clear, hidden: 2 s at time scale 1.
    void Enter();
    void Exit();
    void Fadein();
    void FadeOut();

private:
    Sequence fadeInAndOut();
};

}  // namespace bb
