// The level scene as the game ships it (assets/scenes/MainScene.json), opened in a
// test engine, with spies in place of the advertising services.
#pragma once
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdsFacade.h"
#include "ads/BannerAdsManager.h"
#include "ads/VideoAdsManager.h"
#include "core/keys.h"
#include "platform/assets.h"
#include "core/shared_values.h"
#include "levelplay/QuestManager.h"
#include "levelplay/Quests.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace bb::test {

struct SpyAds : AdsFacade {
    int banners = 0, hides = 0, second = 0;
    void RequestBanner() override { ++banners; }
    void hidebannernative() override { ++hides; }
    void ShowSecondInterstitial() override { ++second; }
};
struct SpyBanner : BannerAdsManager {
    int interstitials = 0;
    void ShowInterstitial() override { ++interstitials; }
};
struct SpyVideo : VideoAdsManager {
    int videos = 0;
    void ShowVideoAd() override { ++videos; }
};

inline std::string readSourceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class LevelTest : public EngineTest {
protected:
    LevelTest() {
        shared::count = 0;
        shared::skipvalue = 0;
        // The level's own assets (clip sets of its panels); scenes stay in the test's folder.
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        writeScene("MainScene", readSourceFile(std::string(BB_SOURCE_ASSETS) + "/scenes/MainScene.json"));
        for (const char* s : {scenes::LevelMap, scenes::MainMenu, scenes::Loading})
            writeScene(s, R"({"objects": []})");
    }
    ~LevelTest() override {
        shared::count = 0;
        shared::skipvalue = 0;
    }

    Settings& store() { return engine->settings(); }

    // Builds the level scene (nothing has started yet: fields may still be changed).
    void openLevel(std::optional<int> storedQuest) {
        if (storedQuest) store().setInt(keys::Quest, *storedQuest);
        // The ad managers live across loads: a second level of one test gets fresh spies.
        if (banner) engine->destroy(&banner->gameObject());
        ASSERT_TRUE(engine->loadSceneNow(scenes::Level));
        qm = controller()->getComponent<QuestManager>();
        quests = controller()->getComponent<Quests>();
        ASSERT_NE(qm, nullptr);
        GameObject* adsHost = engine->activeScene()->createObject("SpyAds");
        banner = adsHost->addComponent<SpyBanner>();
        video = adsHost->addComponent<SpyVideo>();
    }
    // Runs the first frame (every start), then puts the ad spy in the facade's place.
    void begin() {
        step(1);
        // The managers keep their object across loads, so it is found through them.
        ads = banner->gameObject().addComponent<SpyAds>();
        qm->AdsObj = ads;
    }
    void startLevel(std::optional<int> storedQuest) {
        openLevel(storedQuest);
        begin();
    }
    // Opens quest q on a 1280 x 720 screen and confirms its task box (the teacher's
    // lines follow); `afterOk` seconds later the child has the controls.
    void toTaskMoment(int q, double afterOk = 0) {
        engine->input().setScreenSize({1280, 720});
        startLevel(q);
        for (int i = 0; i < 40 && !shown("Panels/InfoBox"); ++i) seconds(0.25);
        ASSERT_TRUE(shown("Panels/InfoBox"));
        qm->Startok();
        seconds(afterOk);
    }

    GameObject* controller() { return at("Controller"); }
    GameObject* at(const std::string& path) {
        GameObject* g = engine->activeScene() ? engine->activeScene()->findPath(path) : nullptr;
        EXPECT_NE(g, nullptr) << path;
        return g;
    }
    bool shown(const std::string& path) {
        GameObject* g = at(path);
        return g && g->activeSelf();
    }
    std::string textOf(const std::string& path) {
        GameObject* g = at(path);
        Text* t = g ? g->getComponentInChildren<Text>(true) : nullptr;
        return t ? t->text : "<no text>";
    }
    std::string tagOf(const std::string& path) {
        GameObject* g = at(path);
        return g ? g->tag() : "<none>";
    }
    void click(const std::string& path) {
        GameObject* g = at(path);
        Button* b = g ? g->getComponent<Button>() : nullptr;
        ASSERT_NE(b, nullptr) << path;
        b->click();
    }
    void pressKey(const char* k) {
        engine->input().injectKey(k, true);
        step(1);
        engine->input().injectKey(k, false);
    }
    float timeScale() { return engine->time().timeScale(); }
    std::string sceneName() { return engine->activeScene() ? engine->activeScene()->name() : ""; }

    QuestManager* qm = nullptr;
    Quests* quests = nullptr;
    SpyAds* ads = nullptr;
    SpyBanner* banner = nullptr;
    SpyVideo* video = nullptr;
};

// A level whose bodies and colliders are live: the pupil stops at walls and people, and
// rays and triggers meet them.
class PhysicalLevelTest : public LevelTest {
protected:
    PhysicalLevelTest() { physics = engine->addModule(std::make_unique<PhysicsWorld>()); }
    PhysicsWorld* physics = nullptr;
};

}  // namespace bb::test
