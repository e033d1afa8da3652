// The video advertising service's manager (one instance kept across scenes).
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class VideoAdsManager : public Behaviour {
public:
    static void reflect(ClassBuilder<VideoAdsManager>& c);

    // Body comes with the ad placement work.
    virtual void ShowVideoAd();
};

}  // namespace bb
