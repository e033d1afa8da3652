// The banner-and-interstitial network's manager (one instance kept across scenes).
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class BannerAdsManager : public Behaviour {
public:
    static void reflect(ClassBuilder<BannerAdsManager>& c);

    // Body comes with the ad placement work.
    virtual void ShowInterstitial();
};

}  // namespace bb
