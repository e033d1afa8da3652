// Every JSON example in docs/ is one the loader takes: a whole scene or prefab file,
// an object, a component, or a placed prefab, each loaded as the file it stands for.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene.h"
#include "platform/scene_file.h"
#include "support/engine_fixture.h"

namespace bb {
namespace {

using nlohmann::json;

struct Example {
    std::string page;
    int line = 0;
    std::string text;
};

std::vector<Example> jsonExamples() {
    std::vector<Example> out;
    const std::filesystem::path docs = std::filesystem::path(BB_SOURCE_ASSETS).parent_path() / "docs";
    for (const auto& e : std::filesystem::directory_iterator(docs)) {
        if (e.path().extension() != ".md") continue;
        std::ifstream in(e.path());
        std::string line, text;
        int n = 0, start = 0;
        bool inside = false;
        while (std::getline(in, line)) {
            ++n;
            if (!inside && line.rfind("```json", 0) == 0) {
                inside = true;
                start = n;
                text.clear();
            } else if (inside && line.rfind("```", 0) == 0) {
                inside = false;
                out.push_back({e.path().filename().string(), start, text});
            } else if (inside) {
                text += line + "\n";
            }
        }
    }
    return out;
}

// The example as a whole file: a file as it is, an object, a component on an object.
json asFile(const json& j) {
    if (j.contains("objects")) return j;
    if (j.contains("type")) return {{"objects", {{{"name", "Example"}, {"components", {j}}}}}};
    return {{"objects", {j}}};
}

class DocsExamplesTest : public test::EngineTest {};

TEST_F(DocsExamplesTest, EveryJsonExampleInTheDocsLoads) {
    const std::vector<Example> examples = jsonExamples();
    ASSERT_FALSE(examples.empty());
    // Files of one root are prefabs too, so that an example placing one finds it.
    for (const Example& x : examples) {
        json j = json::parse(x.text, nullptr, false);
        if (!j.is_discarded() && j.contains("objects") && j["objects"].size() == 1 && j["objects"][0].contains("name"))
            writePrefab(j["objects"][0]["name"].get<std::string>(), x.text);
    }
    for (const Example& x : examples) {
        SCOPED_TRACE(x.page + ":" + std::to_string(x.line));
        json j = json::parse(x.text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "not JSON";
        Scene into(*engine, "Example");
        SceneFileError err;
        EXPECT_TRUE(SceneFileLoader::loadSceneText(*engine, asFile(j).dump(), x.page, into, err)) << err.message();
    }
}

}  // namespace
}  // namespace bb
