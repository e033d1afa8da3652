/*
 * Adds the advertising classes to the class registry under their own names, called once through
 * registerGameClasses.
 */
#include "ads/AdsFacade.h"
#include "ads/BannerAdsManager.h"
#include "ads/LocalAds.h"
#include "ads/VideoAdsManager.h"

namespace bb {

void registerAdsClasses() {
    auto& r = ClassRegistry::get();
    r.add<AdsFacade>("AdsFacade");
    r.add<BannerAdsManager>("BannerAdsManager");
    r.add<VideoAdsManager>("VideoAdsManager");
    r.add<AdCard>("AdCard");
}

}  // namespace bb
