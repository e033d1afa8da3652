// The video advertising service's manager: one instance kept across scene loads;
// shows a plain video (else an interstitial) or a rewarded video. The service
// behind it is the game's own (ads/LocalAds.h): a clip of the game with a countdown.
//
// Rewarded requests (requestRewardedVideo) are how every watch-video button of the
// game gets its answer: one request at a time, answered once, on the main loop, and
// only to a requester that is still alive.
#pragma once
#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

// watched: the video ran to its end (or a parent turned advertisements off, so the
// reward is given at once); otherwise it was skipped, failed or none was ready.
using RewardResult = std::function<void(bool watched)>;

// Asks for a rewarded video for `requester`. `result` is called once, in a later
// frame, while the requester lives; a request made while another is pending is
// refused with a log line (its result never comes).
void requestRewardedVideo(Behaviour& requester, RewardResult result);

class VideoAdsManager : public Behaviour {
public:
    static Ref<VideoAdsManager> Instance;
    std::string androidGameID;  // the game's id at the service (a setting of the build)
    std::string iOSGameID;
    bool enableTestMode = false;

    VideoAdsManager();
    static void reflect(ClassBuilder<VideoAdsManager>& c);
    void awake() override;
    void start() override;
    void onDestroy() override;

    static VideoAdsManager* live();

    virtual void ShowVideoAd();
    bool IsVideoReady();
    bool IsVideoReady(const std::string& placement);
    void ShowVideoAdOnly();
    void ShowRewardedVideoAd();

    bool initialised() const { return initialised_; }
    bool rewardPending() const { return pending_; }

private:
    friend void requestRewardedVideo(Behaviour&, RewardResult);
    // Shows the clip; `ended` gets the service's result (0 failed, 1 skipped, 2 finished).
    bool showVideo(const std::string& placement, std::function<void(int)> ended);
    void showRewarded(Behaviour& requester, RewardResult result);

    bool initialised_ = false;
    bool pending_ = false;
};

}  // namespace bb
