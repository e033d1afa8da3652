#include "ads/BannerAdsManager.h"

namespace bb {

void BannerAdsManager::reflect(ClassBuilder<BannerAdsManager>& c) {
    c.op("ShowInterstitial", &BannerAdsManager::ShowInterstitial);
}

void BannerAdsManager::ShowInterstitial() {}

}  // namespace bb
