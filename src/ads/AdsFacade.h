// The level's and the menu's door to the advertising services: a banner request,
// a banner hide and an interstitial of the second network. Found by type when a
// scene starts; the second network behind it is the game's own (ads/LocalAds.h).
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class AdsFacade : public Behaviour {
public:
    std::string sdkKey;  // the second network's key (a setting of the build)
    std::string appId;   // the banner network's app id (a setting of the build)

    AdsFacade();
    static void reflect(ClassBuilder<AdsFacade>& c);
    void awake() override;
    void start() override;

    virtual void RequestBanner();
    virtual void hidebannernative();
    virtual void ShowSecondInterstitial();

    bool preloaded() const { return preloaded_; }

private:
    bool preloaded_ = false;
};

}  // namespace bb
