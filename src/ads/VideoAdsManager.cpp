/*
 * Plays video cards and answers requests for a rewarded one. A single manager survives scene
 * loads, and start makes it usable if network, game id and card prefab are all present.
 * requestRewardedVideo settles the cases that need no video itself and otherwise passes to
 * showRewarded, whose listener turns the card's outcome into a yes or no for the requester.
 * pending_ allows one rewarded video at a time, and answers are delivered a frame later.
 */
#include "ads/VideoAdsManager.h"

#include "ads/AdsSettings.h"
#include "ads/BannerAdsManager.h"
#include "ads/LocalAds.h"
#include "core/build_settings.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace bb {

Ref<VideoAdsManager> VideoAdsManager::Instance;

namespace {

constexpr const char* kRewardedPlacement = "rewardedVideo";

// The answer reaches the requester on a later frame of the main loop, from a
// sequence of its own: if the requester is gone by then, so is the answer.
Sequence answerLater(RewardResult result, bool watched) {
    co_await nextFrame();
    if (result) result(watched);
}

void answer(Behaviour& requester, RewardResult result, bool watched) {
    requester.startSequence(answerLater(std::move(result), watched));
}

}  // namespace

void requestRewardedVideo(Behaviour& requester, RewardResult result) {
    // Tested first, so with adverts off the reward needs no manager, network or video.
    if (!advertsOn(requester.engine())) {
        logf("rewarded video: advertisements are off, the reward is given at once");
        answer(requester, std::move(result), true);
        return;
    }
    VideoAdsManager* m = VideoAdsManager::live();
    // Comes before the readiness test, because the open card makes IsVideoReady false and a
    // repeated request would then be answered with false. The refused request gets no answer at
    // all.
    if (m && m->pending_) {
        logf("rewarded video: a request is already open; this one is refused");
        return;
    }
    if (!m || !networkReachable() || !m->IsVideoReady(kRewardedPlacement)) {
        logf("rewarded video: no video is ready");
        answer(requester, std::move(result), false);
        return;
    }
    m->showRewarded(requester, std::move(result));
}

VideoAdsManager::VideoAdsManager() : androidGameID(build::kVideoGameIdAndroid), iOSGameID(build::kVideoGameIdIOS) {}

void VideoAdsManager::reflect(ClassBuilder<VideoAdsManager>& c) {
    c.field("androidGameID", &VideoAdsManager::androidGameID)
        .field("iOSGameID", &VideoAdsManager::iOSGameID)
        .field("enableTestMode", &VideoAdsManager::enableTestMode)
        .op("ShowVideoAd", &VideoAdsManager::ShowVideoAd)
        .op("ShowVideoAdOnly", &VideoAdsManager::ShowVideoAdOnly)
        .op("ShowRewardedVideoAd", &VideoAdsManager::ShowRewardedVideoAd);
}

VideoAdsManager* VideoAdsManager::live() { return Instance.get(); }

void VideoAdsManager::awake() {
    // A duplicate destroys its own object and leaves Instance on the first manager.
    if (Instance && Instance.get() != this) {
        destroy(gameObject());
        return;
    }
    Instance = Ref<VideoAdsManager>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void VideoAdsManager::onDestroy() {
    if (Instance.get() == this) Instance = Ref<VideoAdsManager>();
}

void VideoAdsManager::start() {
    // Without a network here initialised_ stays false, and IsVideoReady reports no video.
    if (Instance.get() != this || !networkReachable()) return;
    if (androidGameID.empty()) {
        logf("VideoAdsManager: the video service cannot be initialised because the game id is empty");
        return;
    }
    if (engine().prefab("AdVideo") == nullptr) {
        logf("VideoAdsManager: warning: the video service does not support this platform (no video card)");
        return;
    }
    if (initialised_) {
        logf("VideoAdsManager: the video service is already initialised");
        return;
    }
    logf("VideoAdsManager: initialising the video service with game id {}, test mode {}", androidGameID,
         enableTestMode ? "enabled" : "disabled");
    initialised_ = true;
}

bool VideoAdsManager::IsVideoReady() { return IsVideoReady(""); }

// The placement is ignored. A card already open, an interstitial included, makes a video unready,
// so a video does not cover another card.
bool VideoAdsManager::IsVideoReady(const std::string&) {
    if (!networkReachable()) return false;
    return initialised_ && localads::openCards(engine()) == 0;
}

// Reports 0 for a video that could not be shown, 1 for one skipped or closed and 2 for one played
// to the end. The 0 comes before this call returns, the others when the card ends.
bool VideoAdsManager::showVideo(const std::string& placement, std::function<void(int)> ended) {
    AdCard* card = localads::showCard(engine(), "AdVideo");
    if (!card) {
        if (ended) ended(0);
        return false;
    }
    logf("VideoAdsManager: showing a video{}", placement.empty() ? "" : " for the placement " + placement);
    card->ended = [ended](AdCard::Outcome o) {
        if (ended) ended(o == AdCard::Outcome::Finished ? 2 : 1);
    };
    return true;
}

void VideoAdsManager::ShowVideoAd() {
    if (!networkReachable()) return;
    if (IsVideoReady()) {
        // With a video ready but adverts off nothing is shown, and the interstitial is not tried
        // either.
        if (advertsOn(engine())) showVideo("", nullptr);
        return;
    }
    if (BannerAdsManager* banner = BannerAdsManager::live()) banner->ShowInterstitial();
}

void VideoAdsManager::ShowVideoAdOnly() {
    if (!networkReachable()) return;
    if (IsVideoReady() && advertsOn(engine())) showVideo("", nullptr);
}

namespace {
void logRewardOutcome(int outcome) {
    if (outcome == 0) logf("Video failed to show.");
    else if (outcome == 1) logf("Video was skipped.");
    else logf("Video completed.");
}
}  // namespace

void VideoAdsManager::ShowRewardedVideoAd() {
    if (!networkReachable()) return;
    if (IsVideoReady(kRewardedPlacement) && advertsOn(engine())) showVideo(kRewardedPlacement, logRewardOutcome);
}

void VideoAdsManager::showRewarded(Behaviour& requester, RewardResult result) {
    // Set before showVideo, which may call the listener at once with 0; set afterwards, the flag
    // would stay true and block later requests.
    pending_ = true;
    Ref<VideoAdsManager> self(this);
    Ref<Behaviour> who(&requester);
    showVideo(kRewardedPlacement, [self, who, result](int outcome) {
        logRewardOutcome(outcome);
        // Cleared even when the requester is gone, so the next request is not refused.
        if (self) self->pending_ = false;
        // Only the one open request is answered, and only while its requester lives.
        if (Behaviour* b = who.get()) answer(*b, result, outcome == 2);
    });
}

}  // namespace bb
