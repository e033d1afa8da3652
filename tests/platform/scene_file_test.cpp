// Scene and prefab files: what a good file builds, and how a wrong one is refused.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/scene_file.h"
#include "support/engine_fixture.h"

namespace bb {
namespace {

struct Target {
    std::string name;
    Ref<GameObject> target;
    int amount = 0;
    static void reflect(RecordBuilder<Target>& r) {
        r.field("name", &Target::name).field("target", &Target::target).field("amount", &Target::amount);
    }
};

class Holder : public Behaviour {
public:
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string text;
    Vec3 offset{0, 0, 0};
    Color tint;
    Ref<GameObject> other;
    Ref<Holder> peer;
    Ref<Transform> point;
    std::vector<Target> targets;
    std::vector<OpBinding> onClick;
    int calls = 0;
    int lastArg = -1;
    static void reflect(ClassBuilder<Holder>& c) {
        c.field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("flag", &Holder::flag)
            .field("text", &Holder::text)
            .field("offset", &Holder::offset)
            .field("tint", &Holder::tint)
            .field("other", &Holder::other)
            .field("peer", &Holder::peer)
            .field("point", &Holder::point)
            .field("targets", &Holder::targets)
            .field("onClick", &Holder::onClick)
            .op("Ping", &Holder::Ping)
            .op("SetLevel", &Holder::SetLevel);
    }
    void Ping() { ++calls; }
    void SetLevel(int n) { lastArg = n; }
};

struct Registered {
    Registered() { ClassRegistry::get().add<Holder>("Holder"); }
};

class SceneFileTest : public test::EngineTest {
protected:
    SceneFileTest() { static Registered once; }
};

TEST_F(SceneFileTest, AGoodFileBuildsObjectsFieldsReferencesAndBindings) {
    writeScene("Good", R"({"objects": [
      {"name": "Controller", "tag": "GameController", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Holder", "fields": {
          "count": 7, "speed": 2.5, "flag": true, "text": "Find room 109", "offset": [0, 1, 0], "tint": "#FFB703",
          "other": "Canvas/Panel", "peer": "Canvas/Panel", "point": "Start",
          "targets": [{"name": "Success", "target": "Start", "amount": 1}],
          "onClick": [{"target": "Canvas/Panel", "component": "Holder", "operation": "SetLevel", "argument": 4}]}}]},
      {"name": "Canvas", "children": [{"name": "Panel", "components": [{"type": "Holder"}]}]},
      {"name": "Start", "position": [5, 0, 0]}
    ]})");
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    GameObject* c = engine->find("Controller");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag(), "GameController");
    EXPECT_EQ(c->layer(), 3);
    EXPECT_NEAR(glm::length(c->transform().forward() - Vec3(1, 0, 0)), 0, 1e-5);
    auto* h = c->getComponent<Holder>();
    EXPECT_EQ(h->count, 7);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->text, "Find room 109");
    EXPECT_EQ(h->tint, Color::hex(0xFFB703));
    GameObject* panel = engine->find("Canvas/Panel");
    EXPECT_TRUE(h->other == panel);
    EXPECT_TRUE(h->peer == panel->getComponent<Holder>());
    EXPECT_NEAR(h->point->position().x, 5, 1e-6);
    ASSERT_EQ(h->targets.size(), 1u);
    EXPECT_EQ(h->targets[0].name, "Success");
    EXPECT_EQ(h->targets[0].amount, 1);
    EXPECT_TRUE(h->targets[0].target == engine->find("Start"));
    ASSERT_EQ(h->onClick.size(), 1u);
    h->onClick[0].invoke();
    EXPECT_EQ(panel->getComponent<Holder>()->lastArg, 4);
}

struct BadFile {
    const char* what;
    const char* json;
    const char* message;  // the whole log line
};

TEST_F(SceneFileTest, AWrongFileIsRefusedWithFilePointerAndReasonAndTheSceneStays) {
    const BadFile cases[] = {
        {"bad JSON", R"({"objects": [ )", nullptr},
        {"unknown component", R"({"objects": [{"name": "a", "components": [{"type": "QuestManagr"}]}]})",
         "scene Bad.json: /objects/0/components/0/type: unknown component \"QuestManagr\""},
        {"unknown field", R"({"objects": [{"components": [{"type": "Holder", "fields": {"cuont": 1}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/cuont: unknown field \"cuont\" on Holder"},
        {"wrong type", R"({"objects": [{"components": [{"type": "Holder", "fields": {"count": "seven"}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/count: field \"count\" of Holder: expected an integer, got a text"},
        {"fraction for an integer", R"({"objects": [{"components": [{"type": "Holder", "fields": {"count": 1.5}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/count: field \"count\" of Holder: expected an integer, got a number with a fraction"},
        {"dangling reference", R"({"objects": [{"components": [{"type": "Holder", "fields": {"other": "Nowhere/Thing"}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/other: no object at path \"Nowhere/Thing\""},
        {"reference to an object without the component",
         R"({"objects": [{"name": "x"}, {"components": [{"type": "Holder", "fields": {"peer": "x"}}]}]})",
         "scene Bad.json: /objects/1/components/0/fields/peer: \"x\" has no component of the field's type"},
        {"deep fault in a record list",
         R"({"objects": [{"components": [{"type": "Holder", "fields": {"targets": [{"name": "a"}, {"amount": "2"}]}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/targets/1/amount: field \"targets\" of Holder: expected an integer, got a text"},
        {"binding to an operation that is not public",
         R"({"objects": [{"name": "p", "components": [{"type": "Holder", "fields": {"onClick": [{"target": "p", "component": "Holder", "operation": "reflect"}]}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/onClick/0/operation: Holder has no public operation \"reflect\""},
        {"binding with the wrong argument",
         R"({"objects": [{"name": "p", "components": [{"type": "Holder", "fields": {"onClick": [{"target": "p", "component": "Holder", "operation": "SetLevel", "argument": "two"}]}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/onClick/0/argument: operation \"SetLevel\" takes an integer"},
        {"unknown key on an object", R"({"objects": [{"name": "a", "actve": false}]})",
         "scene Bad.json: /objects/0/actve: unknown key \"actve\" on an object"},
        {"missing prefab", R"({"objects": [{"prefab": "NoSuchThing"}]})",
         "scene Bad.json: /objects/0/prefab: no prefab \"NoSuchThing\" (or it could not be read)"},
        {"not an object list", R"({"objects": {}})", "scene Bad.json: /objects: expected a list of objects"},
    };
    writeScene("Keep", R"({"objects": [{"name": "kept"}]})");
    ASSERT_TRUE(engine->loadSceneNow("Keep"));
    for (const auto& c : cases) {
        writeScene("Bad", c.json);
        LogCapture log;
        ASSERT_TRUE(engine->loadScene("Bad")) << c.what;
        step();
        EXPECT_EQ(engine->activeScene()->name(), "Keep") << c.what;
        EXPECT_NE(engine->find("kept"), nullptr) << c.what;
        ASSERT_GE(log.lines().size(), 2u) << c.what;
        if (c.message)
            EXPECT_EQ(log.lines()[log.lines().size() - 2], c.message) << c.what;
        else
            EXPECT_EQ(log.lines()[0].rfind("scene Bad.json: not valid JSON", 0), 0u) << log.lines()[0];
        EXPECT_EQ(log.lines().back(), "scene \"Bad\" not loaded; staying in \"Keep\"") << c.what;
    }
}

TEST_F(SceneFileTest, AnUnknownSceneFailsAtOnceAndTheLastRequestOfAFrameWins) {
    writeScene("One", R"({"objects": [{"name": "one"}]})");
    writeScene("Two", R"({"objects": [{"name": "two"}]})");
    LogCapture log;
    EXPECT_FALSE(engine->loadScene("Three"));
    EXPECT_TRUE(log.contains("scene \"Three\" is not in the game's list of scenes"));
    auto op = engine->loadSceneAsync("Nowhere");
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    engine->loadScene("One");
    engine->loadScene("Two");
    step();
    EXPECT_EQ(engine->activeScene()->name(), "Two");
}

TEST_F(SceneFileTest, ABackgroundLoadReportsProgressThenActivates) {
    writeScene("Start", R"({"objects": [{"name": "s"}]})");
    writeScene("Level", R"({"objects": [{"name": "l"}]})");
    ASSERT_TRUE(engine->loadSceneNow("Start"));
    auto op = engine->loadSceneAsync("Level");
    std::vector<float> progress;
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        progress.push_back(op->progress);
        step();
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_GE(progress.size(), 3u) << "progress is visible over several frames";
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_EQ(engine->activeScene()->name(), "Level");
}

TEST_F(SceneFileTest, PrefabCopiesAreNamedCloneWithInternalReferencesRemapped) {
    writePrefab("Meat", R"({"objects": [{"name": "Meat", "tag": "Food", "components": [
        {"type": "Holder", "fields": {"other": "Meat/Bone", "count": 3}}],
        "children": [{"name": "Bone"}]}]})");
    writeScene("P", R"({"objects": [
        {"prefab": "Meat", "name": "Dinner", "position": [1, 0, 0],
         "overrides": [{"component": "Holder", "fields": {"count": 9}}]},
        {"name": "Spawner", "components": [{"type": "Holder", "fields": {"other": "prefab:Meat"}}]}
    ]})");
    ASSERT_TRUE(engine->loadSceneNow("P"));
    GameObject* dinner = engine->find("Dinner");
    ASSERT_NE(dinner, nullptr);
    EXPECT_EQ(dinner->tag(), "Food");
    auto* h = dinner->getComponent<Holder>();
    EXPECT_EQ(h->count, 9);
    EXPECT_TRUE(h->other == dinner->findChild("Bone")) << "the copy points at its own child";

    auto* spawner = engine->find("Spawner")->getComponent<Holder>();
    GameObject* copy = engine->instantiate(*spawner->other, Vec3(0, 0, 2), Quat(1, 0, 0, 0));
    EXPECT_EQ(copy->name(), "Meat(Clone)");
    EXPECT_EQ(copy->getComponent<Holder>()->count, 3);
    EXPECT_TRUE(copy->getComponent<Holder>()->other == copy->findChild("Bone"));
    EXPECT_NEAR(copy->transform().position().z, 2, 1e-6);
}

TEST_F(SceneFileTest, APrefabThatNamesItselfIsRefused) {
    writePrefab("Loop", R"({"objects": [{"name": "Loop", "components": [
        {"type": "Holder", "fields": {"other": "prefab:Loop"}}]}]})");
    LogCapture log;
    EXPECT_EQ(engine->prefab("Loop"), nullptr);
    EXPECT_TRUE(log.contains("prefab \"Loop\" refers to itself"));
}

}  // namespace
}  // namespace bb
