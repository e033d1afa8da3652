// The level's and the menu's door to the advertising services: a banner request,
// a banner hide and an interstitial of the second network.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class AdsFacade : public Behaviour {
public:
    static void reflect(ClassBuilder<AdsFacade>& c);

    // Bodies come with the ad placement work; the game never waits on them.
    virtual void RequestBanner();
    virtual void hidebannernative();
    virtual void ShowSecondInterstitial();
};

}  // namespace bb
