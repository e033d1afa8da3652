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

// Loads small scene and prefab texts and checks either the objects they build or the exact reason
// they are refused. Holder is a component made for these tests; its reflect names what a file may
// set or call, and Registered enters it in the ClassRegistry before a test body runs. Scenes
// mostly go through the engine, where loadSceneNow has its result on return, while a scene asked
// for with loadScene becomes active in a later step(). The nesting test calls SceneFileLoader
// directly, so that it can look at the pointer and the reason of the error separately.
struct Target {
    std::string name;
    Ref<GameObject> target;
    int amount = 0;
    static void reflect(RecordBuilder<Target>& r) {
        r.field("name", &Target::name).field("target", &Target::target).field("amount", &Target::amount);
    }
};

// The values are 0 and 1, so the 2 in the refused files is the first number past the end.
enum class Mood { Calm, Busy };

// A file reaches this class only through the names given in reflect. Anything else is refused,
// even a real member: the bad files try to bind to "reflect" itself and are told that Holder has
// no public operation of that name.
class Holder : public Behaviour {
public:
    Mood mood = Mood::Calm;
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
    // Starts at a value that no file here passes, so a 4 found later can only have come through
    // SetLevel.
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
            .field("mood", &Holder::mood)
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
    // GoogleTest constructs the fixture anew for each test, but a function's static is initialised
    // once, so Holder is registered a single time per process.
    SceneFileTest() { static Registered once; }
};

// Controller comes first in the file and refers to Canvas/Panel and Start, which come after it.
// References therefore have to be resolved once the later objects exist, not while Controller is
// being read.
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
    // Three rotation numbers are angles in degrees: 90 about the y axis turns forward to +X.
    EXPECT_NEAR(glm::length(c->transform().forward() - Vec3(1, 0, 0)), 0, 1e-5);
    auto* h = c->getComponent<Holder>();
    EXPECT_EQ(h->count, 7);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->text, "Find room 109");
    EXPECT_EQ(h->tint, Color::hex(0xFFB703));
    GameObject* panel = engine->find("Canvas/Panel");
    EXPECT_TRUE(h->other == panel);
    // The same path serves fields of different types. "Canvas/Panel" gives the object itself for
    // other, but its Holder for peer, and "Start" gives a Transform for point.
    EXPECT_TRUE(h->peer == panel->getComponent<Holder>());
    EXPECT_NEAR(h->point->position().x, 5, 1e-6);
    ASSERT_EQ(h->targets.size(), 1u);
    EXPECT_EQ(h->targets[0].name, "Success");
    EXPECT_EQ(h->targets[0].amount, 1);
    EXPECT_TRUE(h->targets[0].target == engine->find("Start"));
    ASSERT_EQ(h->onClick.size(), 1u);
    // The binding calls SetLevel on the panel's Holder, not on the one that owns onClick, and
    // passes the 4 stored in the file.
    h->onClick[0].invoke();
    EXPECT_EQ(panel->getComponent<Holder>()->lastArg, 4);
}

struct BadFile {
    const char* what;
    std::string json;
    std::string message;  // the whole log line; empty: not valid JSON
};

// Each case replaces Bad.json and asks for it while Keep is active. A refusal must leave Keep and
// its object in place, so a wrong file may not leave the engine with a half-built scene.
TEST_F(SceneFileTest, AWrongFileIsRefusedWithFilePointerAndReasonAndTheSceneStays) {
    // A message holds the file, the JSON pointer to the fault and the reason. Several numbers are
    // picked to look valid if they were narrowed without a check: 4294967297 is 2^32 + 1 and would
    // become layer 1 in 32 bits, and 4294967298 would become the argument 2. 1e39 fits a double
    // but is past the float limit of about 3.4e38, while 1e400 is past double as well and already
    // fails in the JSON parser.
    const BadFile cases[] = {
        {"bad JSON", R"({"objects": [ )", ""},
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
         "scene Bad.json: /objects/0/prefab: no prefab \"NoSuchThing\""},
        {"a prefab's fault, in its own file", R"({"objects": [{"name": "a"}, {"prefab": "Broken"}]})",
         "scene Bad.json: /objects/1/prefab: prefab \"Broken\" is refused: prefab Broken.json: "
         "/objects/0/children/0/layer: expected a layer number 0 to 31"},
        {"a key given twice", R"({"objects": [{"name": "a"}, {"name": "b", "active": true, "name": "c"}]})",
         "scene Bad.json: /objects/1/name: the key \"name\" is given twice"},
        {"a number beyond double range",
         R"({"objects": [{"components": [{"type": "Holder", "fields": {"speed": 1e400}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/speed: a number out of range: "
         "[json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {"a 400-digit integer", "{\"objects\": [" + std::string(400, '9') + "]}",
         "scene Bad.json: /objects/0: a number out of range: [json.exception.out_of_range.406] number overflow "
         "parsing '" + std::string(400, '9') + "'"},
        {"an unsigned overflow into an integer field",
         R"({"objects": [{"components": [{"type": "Holder", "fields": {"count": 18446744073709551615}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/count: field \"count\" of Holder: integer out of range"},
        {"a float field past float range",
         R"({"objects": [{"components": [{"type": "Holder", "fields": {"speed": 1e39}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/speed: field \"speed\" of Holder: number out of range"},
        {"an enumeration value it does not name",
         R"({"objects": [{"components": [{"type": "Holder", "fields": {"mood": 2}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/mood: field \"mood\" of Holder: no such value of the "
         "enumeration: 2"},
        {"an enumeration at the top of int",
         R"({"objects": [{"components": [{"type": "Holder", "fields": {"mood": 2147483647}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/mood: field \"mood\" of Holder: no such value of the "
         "enumeration: 2147483647"},
        {"a font style past its values",
         R"({"objects": [{"components": [{"type": "Text", "fields": {"fontStyle": 2147483647}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/fontStyle: field \"fontStyle\" of Text: no such value of "
         "the enumeration: 2147483647"},
        {"a layer past 32 bits", R"({"objects": [{"layer": 4294967297}]})",
         "scene Bad.json: /objects/0/layer: expected a layer number 0 to 31"},
        {"a zero quaternion", R"({"objects": [{"rotation": [0, 0, 0, 0]}]})",
         "scene Bad.json: /objects/0/rotation: a quaternion needs a length above zero"},
        {"an infinite position", R"({"objects": [{"position": [1e39, 0, 0]}]})",
         "scene Bad.json: /objects/0/position: number out of range in a 3D vector"},
        {"a binding argument past int range",
         R"({"objects": [{"name": "p", "components": [{"type": "Holder", "fields": {"onClick": [{"target": "p", "component": "Holder", "operation": "SetLevel", "argument": 4294967298}]}}]}]})",
         "scene Bad.json: /objects/0/components/0/fields/onClick/0/argument: integer out of range"},
        {"not an object list", R"({"objects": {}})", "scene Bad.json: /objects: expected a list of objects"},
    };
    // Layer 99 is outside 0 to 31. The fault lies in the prefab's file, so the scene's message has
    // to carry two pointers: the place that uses the prefab, then the place inside Broken.json.
    writePrefab("Broken", R"({"objects": [{"name": "Broken", "children": [{"name": "Leg", "layer": 99}]}]})");
    writeScene("Keep", R"({"objects": [{"name": "kept"}]})");
    ASSERT_TRUE(engine->loadSceneNow("Keep"));
    for (const auto& c : cases) {
        writeScene("Bad", c.json);
        LogCapture log;
        // True means only that the request was accepted. That the content is wrong shows in the
        // log and in the scene still active after step().
        ASSERT_TRUE(engine->loadScene("Bad")) << c.what;
        step();
        EXPECT_EQ(engine->activeScene()->name(), "Keep") << c.what;
        EXPECT_NE(engine->find("kept"), nullptr) << c.what;
        // The reason comes second to last and the outcome last. The check must stop the test here,
        // because size() - 2 is unsigned and would wrap around for a shorter log.
        ASSERT_GE(log.lines().size(), 2u) << c.what;
        // For text that is not valid JSON only the start of the first line is compared, as the
        // rest of the wording is left open.
        if (!c.message.empty())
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
    // A failed request still returns an operation, already done, so code that waits for isDone
    // ends without a step() and then has to look at failed.
    auto op = engine->loadSceneAsync("Nowhere");
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    engine->loadScene("One");
    // Both requests are made before step(), and the second replaces the first: One is not what
    // ends up active.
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
    // Progress is sampled before each step, so the first sample is the value right after the
    // request. The limit of 10 turns a load that never finishes into a failed test instead of an
    // endless loop.
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        progress.push_back(op->progress);
        step();
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_GE(progress.size(), 3u) << "progress is visible over several frames";
    // Progress may stand still between two frames but may not go back.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_EQ(engine->activeScene()->name(), "Level");
}

// A reference inside a prefab has to follow the copy. "Meat/Bone" is a path within the prefab's
// own file, and in each copy it must lead to that copy's Bone, even when the scene has renamed the
// root to Dinner.
TEST_F(SceneFileTest, PrefabCopiesAreNamedCloneWithInternalReferencesRemapped) {
    writePrefab("Meat", R"({"objects": [{"name": "Meat", "tag": "Food", "components": [
        {"type": "Holder", "fields": {"other": "Meat/Bone", "count": 3}}],
        "children": [{"name": "Bone"}]}]})");
    // The "prefab:" prefix makes a reference lead to the prefab itself instead of to an object in
    // the scene, which is how Spawner gets something to instantiate.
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
    // The override to 9 belongs to Dinner alone; the prefab keeps its 3, and new copies start from
    // that.
    EXPECT_EQ(copy->getComponent<Holder>()->count, 3);
    EXPECT_TRUE(copy->getComponent<Holder>()->other == copy->findChild("Bone"));
    EXPECT_NEAR(copy->transform().position().z, 2, 1e-6);
}

// A chain of objects each the only child of the one before.
std::string nested(int depth) {
    // nested(1) gives {"objects": [{"name": "n", "children": [{}]}]}. Each step of depth adds two
    // JSON levels, an object and its list; the outer object, its list and the innermost {} add
    // three more, so the text has 2 * depth + 3 levels.
    std::string s = "{\"objects\": [";
    for (int i = 0; i < depth; ++i) s += "{\"name\": \"n\", \"children\": [";
    s += "{}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

TEST_F(SceneFileTest, NestingPastTheLimitIsRefusedAndNeverOverflowsTheStack) {
    Scene into(*engine, "Deep");
    SceneFileError err;
    // 120 gives 243 levels, within the limit of 256.
    EXPECT_TRUE(SceneFileLoader::loadSceneText(*engine, nested(120), "Deep.json", into, err)) << err.message();
    // 130 gives 263 levels, only a little past the limit, and 12000 gives 24003, deep enough to
    // put a strain on code that recurses once per level.
    for (int depth : {130, 12000}) {
        Scene other(*engine, "Deep");
        EXPECT_FALSE(SceneFileLoader::loadSceneText(*engine, nested(depth), "Deep.json", other, err));
        EXPECT_EQ(err.reason, "nested deeper than 256 levels");
        // Only the start of the pointer is compared, since it grows with the depth; for the same
        // reason a failure prints no more than 80 characters of it.
        EXPECT_EQ(err.pointer.rfind("/objects/0/children/0/children/0/", 0), 0u) << err.pointer.substr(0, 80);
    }
}

// 3e38 is still a finite float, but its square is not, so a length worked out in float would be
// infinite and dividing by it would give zeros. Two equal parts must each come out as 1/√2, about
// 0.7071. The first two numbers in the file are x and y.
TEST_F(SceneFileTest, AQuaternionWithLargePartsIsNormalisedNotBroken) {
    writeScene("Big", R"({"objects": [{"name": "q", "rotation": [3e38, 3e38, 0, 0]}]})");
    ASSERT_TRUE(engine->loadSceneNow("Big"));
    Quat q = engine->find("q")->transform().localRotation();
    EXPECT_NEAR(q.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(q.y, 0.7071f, 1e-3f);
}

TEST_F(SceneFileTest, AFileLargerThanTheLimitIsRefused) {
    // Spaces after the closing brace are valid JSON, so the size alone can be the reason for the
    // refusal.
    writeScene("Huge", "{\"objects\": []}" + std::string(kMaxSceneFileBytes, ' '));
    LogCapture log;
    EXPECT_FALSE(engine->loadSceneNow("Huge"));
    EXPECT_TRUE(log.contains("scene Huge.json: larger than 16 MiB, the limit of a scene file")) << log.lines()[0];
}

TEST_F(SceneFileTest, ALinkLoopInTheSceneFolderIsNoSceneAndStopsNothing) {
    const auto folder = dir.path() / "assets" / "scenes";
    // A link may be made before its target exists, so a.json can point to b.json first and the
    // second link then closes the loop. Following either one ends in an error from the file
    // system, which must neither count as a scene nor hide Real in the same folder.
    std::filesystem::create_symlink(folder / "b.json", folder / "a.json");
    std::filesystem::create_symlink(folder / "a.json", folder / "b.json");
    writeScene("Real", R"({"objects": [{"name": "real"}]})");
    EXPECT_FALSE(engine->hasScene("a"));
    EXPECT_TRUE(engine->hasScene("Real"));
}

// To build Loop the loader would first need Loop. The cycle has to be noticed and answered with
// null and a log line, or the loading would never come to an end.
TEST_F(SceneFileTest, APrefabThatNamesItselfIsRefused) {
    writePrefab("Loop", R"({"objects": [{"name": "Loop", "components": [
        {"type": "Holder", "fields": {"other": "prefab:Loop"}}]}]})");
    LogCapture log;
    EXPECT_EQ(engine->prefab("Loop"), nullptr);
    EXPECT_TRUE(log.contains("prefab \"Loop\" refers to itself"));
}

}  // namespace
}  // namespace bb
