// The banner-and-interstitial network's manager: one instance kept across scene
// loads; a banner and an interstitial are loaded at start, and an interstitial is
// shown on request, else a video. The network behind it is the game's own
// (ads/LocalAds.h): a strip at the top of the screen and a full-screen card.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class BannerAdsManager : public Behaviour {
public:
    static Ref<BannerAdsManager> Instance;  // the one live instance
    std::string appID;                      // settings of the build by default
    std::string bannerID;
    std::string interstitialID;
    std::string rewardBasedVideoID;         // not used
    bool isBannerLoaded = false;
    Ref<GameObject> bannerView;             // made on the first banner request

    BannerAdsManager();
    static void reflect(ClassBuilder<BannerAdsManager>& c);
    void awake() override;
    void start() override;
    void onDestroy() override;

    // The live instance, or nullptr: every call into an absent manager does nothing.
    static BannerAdsManager* live();

    virtual void ShowInterstitial();
    void RequestBanner();
    void RequestInterstitial();
    void ShowBanner();
    void HideBanner();
    void RequestingBanner();
    void ShowInterstitialorfb();
    bool interstitialLoaded() const { return interstitialLoaded_; }
    void interstitialReady();  // the network's "loaded" event

private:
    void showLoadedInterstitial();
    void interstitialClosed();
    bool initialised_ = false;
    bool interstitialCreated_ = false;
    bool interstitialLoaded_ = false;
};

}  // namespace bb
