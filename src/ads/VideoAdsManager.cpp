#include "ads/VideoAdsManager.h"

namespace bb {

void VideoAdsManager::reflect(ClassBuilder<VideoAdsManager>& c) {
    c.op("ShowVideoAd", &VideoAdsManager::ShowVideoAd);
}

void VideoAdsManager::ShowVideoAd() {}

}  // namespace bb
