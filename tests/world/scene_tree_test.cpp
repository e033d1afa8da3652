// The level scene is assembled from prefabs (assets/prefabs/MainScene.*.json) with
// overrides in the scene file. What it builds must stay the object tree recorded in
// data/MainScene.tree.txt, which was first written from the single-file scene the
// prefabs were cut from (field values only where they differ from the class's
// defaults): a lost override, a reference that now points into a
// template or a child in the wrong order all show up as a changed line.
//
// A deliberate change to the level scene is recorded again with
//     BB_WRITE_SCENE_TREE=1 ./build/asan/bin/test_world --gtest_filter='LevelSceneTree*'
// and the difference of the .txt file is part of the change under review.
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

const std::string kRecorded = std::string(BB_SOURCE_ASSETS) + "/../tests/world/data/MainScene.tree.txt";

std::string pathOfObject(const GameObject* g) {
    std::string p = g->name();
    for (const GameObject* a = g->parent(); a; a = a->parent()) p = a->name() + "/" + p;
    return p;
}

// Rounds away the last bits of a float so that a value read from "0.1" in one file
// and computed from a parent's transform in another still compare equal.
std::string num(float v) {
    float r = std::round(v * 10000.0f) / 10000.0f;
    if (r == 0.0f) r = 0.0f;
    return fmt::format("{:g}", r);
}

std::vector<std::string> dumpTree(const Scene& scene) {
    std::vector<std::string> lines;
    scene.forEachObject([&](GameObject* g) {
        const Transform& t = g->transform();
        Vec3 p = t.localPosition(), s = t.localScale();
        Quat q = t.localRotation();
        lines.push_back(fmt::format("{} tag={} layer={} active={} pos=({} {} {}) rot=({} {} {} {}) scale=({} {} {})",
                                    pathOfObject(g), g->tag(), g->layer(), g->activeSelf(), num(p.x), num(p.y),
                                    num(p.z), num(q.x), num(q.y), num(q.z), num(q.w), num(s.x), num(s.y), num(s.z)));
        for (const auto& c : g->components()) {
            const ClassInfo* info = c->classInfo();
            if (!info) {
                lines.push_back("  (a component without a class)");
                continue;
            }
            lines.push_back(fmt::format("  {} enabled={}", info->name, c->enabled()));
            // Only what differs from a fresh instance: a script that gains a field
            // with a default does not change what the scene builds.
            std::unique_ptr<Component> fresh = info->create ? info->create() : nullptr;
            for (const FieldInfo& f : info->fields) {
                nlohmann::json j;
                f.codec->write(f.address(c.get()), j);
                if (fresh) {
                    nlohmann::json d;
                    f.codec->write(f.address(fresh.get()), d);
                    if (d == j) continue;
                }
                lines.push_back(fmt::format("    {} = {}", f.name, j.dump()));
            }
        }
    });
    return lines;
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class LevelSceneTree : public EngineTest {
protected:
    LevelSceneTree() {
        Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
        engine->setSceneFolder(std::string(BB_SOURCE_ASSETS) + "/scenes");
    }
};

TEST_F(LevelSceneTree, BuildsTheRecordedObjectTree) {
    ASSERT_TRUE(engine->loadSceneNow("MainScene"));
    std::vector<std::string> now = dumpTree(*engine->activeScene());
    if (std::getenv("BB_WRITE_SCENE_TREE")) {
        std::ofstream out(kRecorded, std::ios::binary);
        for (const auto& l : now) out << l << '\n';
        GTEST_SKIP() << "recorded " << now.size() << " lines in " << kRecorded;
    }
    std::vector<std::string> recorded = readLines(kRecorded);
    ASSERT_FALSE(recorded.empty()) << kRecorded << " is missing";
    size_t n = std::min(now.size(), recorded.size());
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(now[i], recorded[i]) << "line " << i + 1 << " of " << kRecorded
                                       << " (record a deliberate change again with BB_WRITE_SCENE_TREE=1)";
    ASSERT_EQ(now.size(), recorded.size()) << "the scene builds " << now.size() << " lines, the record has "
                                           << recorded.size();
}

// Every level-scene prefab also opens on its own: a reference that leaves its
// template belongs in the scene's overrides, where it can reach the other parts.
TEST_F(LevelSceneTree, EveryPartOpensOnItsOwn) {
    namespace fs = std::filesystem;
    int parts = 0;
    for (const auto& e : fs::directory_iterator(std::string(BB_SOURCE_ASSETS) + "/prefabs")) {
        std::string name = e.path().stem().string();
        if (name.rfind("MainScene.", 0) != 0) continue;
        ++parts;
        EXPECT_NE(engine->prefab(name), nullptr) << name;
    }
    EXPECT_GT(parts, 0);
}

}  // namespace
}  // namespace bb::test
