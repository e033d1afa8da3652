// Small fixture scenes for the classroom activities: a controller carrying the level
// controller and the activity, the activity's own prefab where it has one, and
// helpers to read what a child would see.
#pragma once
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "levelplay/QuestManager.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace bb::test {

inline std::string readRepoFile(const std::string& relative) {
    std::ifstream in(std::string(BB_SOURCE_ASSETS) + "/" + relative, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ActivityTest : public EngineTest {
protected:
    // Copies the repository's prefab into the test's asset folder.
    void usePrefab(const std::string& name) { writePrefab(name, readRepoFile("prefabs/" + name + ".json")); }
    // Writes and opens the scene, then runs the first frame (every start).
    void open(const nlohmann::json& scene) {
        writeScene("Fixture", scene.dump());
        ASSERT_TRUE(engine->loadSceneNow("Fixture"));
        qm = at("Controller")->getComponent<QuestManager>();
        ASSERT_NE(qm, nullptr);
        step(1);
    }
    GameObject* at(const std::string& path) {
        GameObject* g = engine->activeScene() ? engine->activeScene()->findPath(path) : nullptr;
        EXPECT_NE(g, nullptr) << path;
        return g;
    }
    bool shown(const std::string& path) {
        GameObject* g = at(path);
        return g && g->activeInHierarchy();
    }
    std::string textOf(const std::string& path) {
        GameObject* g = at(path);
        Text* t = g ? g->getComponent<Text>() : nullptr;
        return t ? t->text : "<no text>";
    }
    void click(const std::string& path) {
        GameObject* g = at(path);
        Button* b = g ? g->getComponent<Button>() : nullptr;
        ASSERT_NE(b, nullptr) << path;
        b->click();
    }
    // Log lines holding the text anywhere.
    size_t logged(std::string_view text) const {
        return static_cast<size_t>(std::count_if(log.lines().begin(), log.lines().end(),
                                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    bool won() const { return log.contains("Success (GameObject)"); }
    bool lost() const { return qm->outcome() == QuestManager::Outcome::Lost; }

    LogCapture log;
    QuestManager* qm = nullptr;
};

}  // namespace bb::test
