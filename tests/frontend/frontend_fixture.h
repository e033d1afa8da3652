// An engine with the front end's prefabs (the real ones from assets/prefabs) and
// small scenes built in the test.
#pragma once
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ads/BannerAdsManager.h"
#include "ads/LocalAds.h"
#include "ads/VideoAdsManager.h"
#include "core/keys.h"
#include "core/shared_values.h"
#include "platform/device/device.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace bb::test {

inline std::string assetFile(const std::string& rel) {
    std::ifstream in(std::string(BB_SOURCE_ASSETS) + "/" + rel, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Where an object's shapes lie on the screen: the box round their corners, top-left
// origin as the UI's rectangles.
inline Rect screenOutline(const Camera& cam, GameObject& g) {
    std::vector<MeshRenderer*> parts;
    g.getComponentsInChildren<MeshRenderer>(parts);
    Vec2 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* r : parts) {
        Bounds b = r->worldBounds();
        for (int i = 0; i < 8; ++i) {
            Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
            Vec3 s = cam.worldToScreenPoint(c);
            Vec2 p(s.x, cam.screenSize().y - s.y);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

inline bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct DrawnWidget {
    std::string path;
    Rect r;
};

// The widgets drawn straight on each enabled canvas of the active scene (their children
// lie inside them; a row or group that draws nothing itself stands for its widgets),
// leaving out full-screen covers and modal panels, which are meant to cover, and what is
// folded away (a panel's hidden clip scales it to nothing). Lay the UI out first.
inline std::vector<DrawnWidget> drawnWidgets(Engine& engine) {
    std::vector<DrawnWidget> out;
    std::function<void(GameObject*)> visit = [&](GameObject* w) {
        if (!w->activeInHierarchy() || w->getComponent<Modal>() || w->transform().localScale().x < 0.01f) return;
        auto* rt = w->getComponent<RectTransform>();
        if (!rt) return;
        auto* g = w->getComponent<Graphic>();
        if (!g) {
            for (GameObject* child : w->children()) visit(child);
            return;
        }
        if (!g->isActiveAndEnabled() || g->color.a * g->alpha() < 0.05f) return;
        if (rt->anchorMin == Vec2(0, 0) && rt->anchorMax == Vec2(1, 1)) return;
        out.push_back({w->path(), rt->screenRect()});
    };
    for (Canvas* c : Canvas::enabledCanvases()) {
        GameObject& root = c->gameObject();
        if (root.scene() != engine.activeScene() || !root.activeInHierarchy()) continue;
        for (GameObject* w : root.children()) visit(w);
    }
    return out;
}

class FrontendTest : public EngineTest {
protected:
    FrontendTest() {
        for (const char* p : {"ParentGate", "AdInterstitial", "AdVideo", "AdBanner"})
            writePrefab(p, assetFile(std::string("prefabs/") + p + ".json"));
        for (const char* s : {"MainMenu", "Loading", "CrazyLevelScene", "Class Selection", "MainScene"})
            writeScene(s, R"({"objects": []})");
        setNetworkReachability(Reachability::LocalArea);
    }
    ~FrontendTest() override {
        resetNetworkReachability();
        shared::count = 0;
        shared::firstLaunch = true;
    }
    Settings& store() { return engine->settings(); }
    // Opens a scene written from the JSON and runs its first frame.
    void open(const std::string& name, const std::string& json) {
        writeScene(name, json);
        ASSERT_TRUE(engine->loadSceneNow(name));
        step(1);
    }
    GameObject* at(const std::string& path) {
        GameObject* g = engine->activeScene() ? engine->activeScene()->findPath(path) : nullptr;
        if (!g) g = engine->find(path);
        EXPECT_NE(g, nullptr) << path;
        return g;
    }
    bool shown(const std::string& path) {
        GameObject* g = at(path);
        return g && g->activeInHierarchy();
    }
    std::string sceneName() const { return engine->activeScene() ? engine->activeScene()->name() : ""; }
    AdCard* openCard(const std::string& name) {
        AdCard* found = nullptr;
        engine->persistentScene().forEachObject([&](GameObject* g) {
            if (!found && g->name() == name) found = g->getComponent<AdCard>();
        }, false);
        return found;
    }
};

// The two managers, as the first front-end scene holds them.
inline const char* kManagers = R"({"name": "BannerAds", "components": [{"type": "BannerAdsManager"}]},
  {"name": "VideoAds", "components": [{"type": "VideoAdsManager"}]})";

}  // namespace bb::test
