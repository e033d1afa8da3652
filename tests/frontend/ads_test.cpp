// The advertising managers over the game's own services, and the rewarded request
// every watch-video button makes.
#include <gtest/gtest.h>

#include "frontend/watchvideo.h"
#include "frontend/frontend_fixture.h"

namespace bb::test {
namespace {

class Requester : public Behaviour {
public:
    static void reflect(ClassBuilder<Requester>&) {}
    std::vector<bool> answers;
    void ask() {
        requestRewardedVideo(*this, [this](bool watched) { answers.push_back(watched); });
    }
};

class AdsTest : public FrontendTest {
protected:
    AdsTest() {
        static bool registered = false;
        if (!registered) ClassRegistry::get().add<Requester>("Requester");
        registered = true;
    }
    ~AdsTest() override { dropManagers(); }
    // The managers outlive scene loads: a case that wants a fresh run drops them.
    void dropManagers() {
        for (auto* m : {static_cast<Component*>(BannerAdsManager::live()), static_cast<Component*>(VideoAdsManager::live())})
            if (m) engine->destroy(&m->gameObject());
        step(1);
    }
    Requester* scene(bool managers) {
        open("Ads", std::string(R"({"objects": [)") + (managers ? std::string(kManagers) + "," : "") +
                        R"({"name": "Asker", "components": [{"type": "Requester"}]}]})");
        return at("Asker")->getComponent<Requester>();
    }
};

struct RewardCase {
    const char* name;
    bool managers;
    bool network;
    bool advertsOn;
    int cardAction;  // 0 none shown, 1 let it run out, 2 skip
    bool watched;
};

TEST_F(AdsTest, RewardedRequestAnswersOnceByHowTheVideoEnded) {
    const RewardCase cases[] = {
        {"finished", true, true, true, 1, true},
        {"skipped", true, true, true, 2, false},
        {"no manager in the run", false, true, true, 0, false},
        {"no network", true, false, true, 0, false},
        {"adverts off by a parent: given at once", true, true, false, 0, true},
        {"adverts off, no manager either", false, false, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setNetworkReachability(c.network ? Reachability::LocalArea : Reachability::None);
        store().setInt(keys::Adverts, c.advertsOn ? 1 : 0);
        Requester* r = scene(c.managers);
        r->ask();
        AdCard* card = openCard("AdVideo");
        EXPECT_EQ(card != nullptr, c.cardAction != 0);
        if (c.cardAction == 2) card->Close();
        seconds(c.cardAction == 1 ? 5.5 : 0.1);
        step(2);
        ASSERT_EQ(r->answers.size(), 1u);
        EXPECT_EQ(r->answers[0], c.watched);
        EXPECT_EQ(localads::openCards(*engine), 0);
        dropManagers();
    }
}

TEST_F(AdsTest, SecondRequestWhileOneIsOpenIsRefusedAndAGoneRequesterGetsNothing) {
    Requester* r = scene(true);
    r->ask();
    LogCapture log;
    r->ask();
    EXPECT_TRUE(log.contains("rewarded video: a request is already open; this one is refused"));
    engine->destroy(&r->gameObject());
    step(1);
    seconds(5.5);
    step(2);
    EXPECT_EQ(localads::openCards(*engine), 0);
    EXPECT_FALSE(VideoAdsManager::live()->rewardPending());
}

TEST_F(AdsTest, WithoutNetworkNothingReachesAServiceAndNoVideoIsReady) {
    setNetworkReachability(Reachability::None);
    LogCapture log;
    scene(true);
    VideoAdsManager* video = VideoAdsManager::live();
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->IsVideoReady());
    video->ShowVideoAd();
    BannerAdsManager::live()->ShowInterstitial();
    BannerAdsManager::live()->RequestBanner();
    step(2);
    EXPECT_EQ(localads::openCards(*engine), 0);
    EXPECT_FALSE(log.contains("DEBUG_Request Banner"));
}

TEST_F(AdsTest, InterstitialFallsBackToAVideoAndBackAndABannerRequestAlwaysLogs) {
    // A run that began without network made no interstitial: the first ask reads it
    // as not loaded, falls back to the video and starts a request for next time.
    setNetworkReachability(Reachability::None);
    scene(true);
    setNetworkReachability(Reachability::LocalArea);
    VideoAdsManager::live()->start();  // the service comes up once the network is there
    BannerAdsManager* banner = BannerAdsManager::live();
    banner->ShowInterstitial();
    EXPECT_NE(openCard("AdVideo"), nullptr) << "no interstitial yet: the video is shown";
    openCard("AdVideo")->Close();
    step(2);
    EXPECT_TRUE(banner->interstitialLoaded());
    // A video request with no video ready (a card is open) and an interstitial loaded
    // shows the interstitial.
    banner->ShowInterstitial();
    ASSERT_NE(openCard("AdInterstitial"), nullptr);
    EXPECT_FALSE(VideoAdsManager::live()->IsVideoReady());
    openCard("AdInterstitial")->Close();
    step(2);
    EXPECT_TRUE(banner->interstitialLoaded()) << "a closed interstitial loads the next one";
    LogCapture log;
    banner->RequestBanner();
    banner->RequestBanner();
    EXPECT_EQ(log.count("DEBUG_Request Banner"), 2u);
}

TEST_F(AdsTest, ACopyOfAManagerInALaterSceneRemovesItself) {
    scene(true);
    BannerAdsManager* first = BannerAdsManager::live();
    scene(true);
    step(1);
    EXPECT_EQ(BannerAdsManager::live(), first);
    EXPECT_EQ(engine->findObjectsOfType<BannerAdsManager>().size(), 1u);
}

TEST_F(AdsTest, LevelSkipByVideoGoesThroughTheRewardedRequest) {
    // watchvideo's own outcome: watched skips the level (its controller's work),
    // not watched reloads the level through "Loading".
    store().setInt(keys::Adverts, 1);
    open("Level", std::string(R"({"objects": [)") + kManagers +
                      R"(, {"name": "Controller", "components": [{"type": "watchvideo"}]}]})");
    at("Controller")->getComponent<watchvideo>()->watchVideo();
    ASSERT_NE(openCard("AdVideo"), nullptr);
    openCard("AdVideo")->Close();
    step(3);
    EXPECT_EQ(sceneName(), "Loading");
}

}  // namespace
}  // namespace bb::test
