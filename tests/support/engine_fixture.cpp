/*
 * Gives each test a private folder and an engine whose asset roots and scene folder point into it,
 * then drives that engine by whole frames. The asset roots are shared by the whole process, so the
 * destructor puts the standard ones back for whatever runs next.
 */
#include "support/engine_fixture.h"

#include <cmath>
#include <random>

#include "app/demo_blinker.h"
#include "app/game_registry.h"
#include "platform/assets.h"

namespace bb::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns true only when it made the folder, so a name already taken leads to
    // another draw.
    for (;;) {
        path_ = base / ("bb-test-" + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(path_, ec)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text) const {
    auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

EngineTest::EngineTest() {
    registerGameClasses();
    registerDemoClasses();
    std::filesystem::create_directories(dir.path() / "assets" / "scenes");
    Assets::get().setRoots((dir.path() / "assets").string(), (dir.path() / "build-assets").string());
    engine = std::make_unique<Engine>(EngineConfig{});
    engine->setSceneFolder((dir.path() / "assets" / "scenes").string());
}

EngineTest::~EngineTest() {
    // The engine goes while its roots and folder still stand; dir, a member, is removed after this
    // body.
    engine.reset();
    Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
}

void EngineTest::step(int n, double dt) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
}

// Rounds rather than truncates: 0.5 s at 1/60 is 30 frames even if the division lands just below
// 30.
void EngineTest::seconds(double s, double dt) { step(static_cast<int>(std::lround(s / dt)), dt); }

void EngineTest::writeScene(const std::string& name, const std::string& json) {
    dir.write("assets/scenes/" + name + ".json", json);
    engine->setSceneFolder((dir.path() / "assets" / "scenes").string());
}

void EngineTest::writePrefab(const std::string& name, const std::string& json) {
    dir.write("assets/prefabs/" + name + ".json", json);
}

}  // namespace bb::test
