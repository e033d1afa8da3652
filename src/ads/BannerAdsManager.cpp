/*
 * Loads and shows a banner strip and a full-screen interstitial through a single manager that
 * survives scene loads. awake claims Instance, start requests both adverts if a network is
 * reachable, and loadedNextFrame reports each load one frame later. Showing the interstitial
 * clears its loaded flag, and the card's end requests a new one. When no interstitial is loaded,
 * ShowInterstitial turns to VideoAdsManager, which in turn falls back to this class.
 */
#include "ads/BannerAdsManager.h"

#include "ads/AdsSettings.h"
#include "ads/LocalAds.h"
#include "ads/VideoAdsManager.h"
#include "core/build_settings.h"
#include "core/script_helpers.h"
#include "platform/device/device.h"
#include "platform/engine.h"

namespace bb {

Ref<BannerAdsManager> BannerAdsManager::Instance;

namespace {
// The network answers a load on the next frame, as a real one answers later.
Sequence loadedNextFrame(Ref<BannerAdsManager> self, bool banner) {
    co_await nextFrame();
    // The manager may have been destroyed during the wait, so the Ref is tested before use.
    if (!self) co_return;
    if (banner) {
        logf("DEBUG_Banner Loaded");
        self->isBannerLoaded = true;
    } else {
        self->interstitialReady();
    }
}
}  // namespace

BannerAdsManager::BannerAdsManager()
    : appID(build::kAdsAppId), bannerID(build::kAdsBannerId), interstitialID(build::kAdsInterstitialId),
      rewardBasedVideoID(build::kAdsRewardedId) {}

void BannerAdsManager::reflect(ClassBuilder<BannerAdsManager>& c) {
    c.field("appID", &BannerAdsManager::appID)
        .field("bannerID", &BannerAdsManager::bannerID)
        .field("interstitialID", &BannerAdsManager::interstitialID)
        .field("rewardBasedVideoID", &BannerAdsManager::rewardBasedVideoID)
        .op("ShowInterstitial", &BannerAdsManager::ShowInterstitial)
        .op("RequestBanner", &BannerAdsManager::RequestBanner)
        .op("RequestInterstitial", &BannerAdsManager::RequestInterstitial)
        .op("ShowBanner", &BannerAdsManager::ShowBanner)
        .op("HideBanner", &BannerAdsManager::HideBanner)
        .op("RequestingBanner", &BannerAdsManager::RequestingBanner)
        .op("ShowInterstitialorfb", &BannerAdsManager::ShowInterstitialorfb);
}

BannerAdsManager* BannerAdsManager::live() { return Instance.get(); }

void BannerAdsManager::awake() {
    // A scene that brings a second manager loses that copy, and the first keeps its loaded
    // adverts.
    if (Instance && Instance.get() != this) {
        destroy(gameObject());
        return;
    }
    Instance = Ref<BannerAdsManager>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void BannerAdsManager::onDestroy() {
    // A destroyed duplicate must not clear the reference to the manager that stays.
    if (Instance.get() == this) Instance = Ref<BannerAdsManager>();
}

void BannerAdsManager::start() {
    // A duplicate already given up in awake must not request adverts if its start still runs.
    if (Instance.get() != this || !networkReachable()) return;
    initialised_ = !appID.empty();
    if (!isBannerLoaded) RequestBanner();
    RequestInterstitial();
}

void BannerAdsManager::RequestBanner() {
    if (!networkReachable()) return;
    // The strip is made once; while it exists a further request starts no new load.
    if (!bannerView) {
        if (GameObject* templ = engine().prefab("AdBanner")) {
            GameObject* strip = engine().instantiateIn(engine().persistentScene(), *templ, localads::layer(engine()));
            if (strip) {
                strip->setActive(false);  // loaded, not shown: no script of the game shows it
                bannerView = Ref<GameObject>(strip);
                startSequence(loadedNextFrame(Ref<BannerAdsManager>(this), true));
            }
        }
    }
    logf("DEBUG_Request Banner");
}

void BannerAdsManager::RequestInterstitial() {
    if (!networkReachable()) return;
    interstitialCreated_ = true;
    // Until the next frame's answer the new request counts as not loaded, so a show in between
    // turns to the video.
    interstitialLoaded_ = false;
    startSequence(loadedNextFrame(Ref<BannerAdsManager>(this), false));
}

void BannerAdsManager::interstitialReady() {
    // A card the game cannot show (its prefab missing) fails to load: flags stay.
    if (engine().prefab("AdInterstitial")) interstitialLoaded_ = true;
}

void BannerAdsManager::ShowInterstitial() {
    if (!networkReachable()) return;
    // Asked for before any was made (a run that began without network): not
    // loaded, and one starts loading for the next time.
    if (!interstitialCreated_) RequestInterstitial();
    else if (interstitialLoaded_) {
        // Returns even when adverts are off and nothing was shown, so no video is tried in its
        // place.
        showLoadedInterstitial();
        return;
    }
    VideoAdsManager* video = VideoAdsManager::live();
    // ShowVideoAd falls back to ShowInterstitial when no video is ready, so testing IsVideoReady
    // first keeps the two from calling each other without end.
    if (video && video->IsVideoReady()) video->ShowVideoAd();
}

void BannerAdsManager::ShowInterstitialorfb() {
    if (!networkReachable()) return;
    if (interstitialLoaded_) showLoadedInterstitial();
}

void BannerAdsManager::showLoadedInterstitial() {
    // Tested before the flag is cleared, so a loaded interstitial is kept while adverts are off.
    if (!advertsOn(engine())) return;
    interstitialLoaded_ = false;
    AdCard* card = localads::showCard(engine(), "AdInterstitial");
    if (!card) return;
    Ref<BannerAdsManager> self(this);
    card->ended = [self](AdCard::Outcome) {
        if (self) self->interstitialClosed();
    };
}

void BannerAdsManager::interstitialClosed() {
    // A fresh interstitial loads for the next request.
    RequestInterstitial();
}

void BannerAdsManager::ShowBanner() {
    // isBannerLoaded turns true a frame after the strip is made, so a call in the same frame as
    // the first request shows nothing.
    if (advertsOn(engine()) && isBannerLoaded) setShown(bannerView, true);
}

void BannerAdsManager::HideBanner() { setShown(bannerView, false); }

void BannerAdsManager::RequestingBanner() {
    if (!networkReachable()) return;
    if (!isBannerLoaded) RequestBanner();
}

}  // namespace bb
