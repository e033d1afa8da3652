// The order of the lifecycle hooks, and handles to destroyed objects.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "support/engine_fixture.h"

namespace bb {
namespace {

// These tests run small scripts that write each lifecycle hook to one shared journal, then compare
// its order with what the engine promises. Scenes come from code or from JSON text, frames are run
// with step, and the fixture filters the journal by label. The journal lives as long as the
// process, so the fixture empties it before each test. Other tests check what happens to
// references when their object is destroyed, and how objects are found by name, tag, type and
// path.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Each hook writes the label as it is at that moment, so a label changed between two hooks splits
// the events over two names.
class Recorder : public Behaviour {
public:
    std::string label = "r";
    Ref<GameObject> spawnTemplate;  // instantiated on the first update when set
    static void reflect(ClassBuilder<Recorder>& c) {
        c.field("label", &Recorder::label).field("spawnTemplate", &Recorder::spawnTemplate);
    }
    void awake() override { journal().push_back(label + ":awake"); }
    void onEnable() override { journal().push_back(label + ":enable"); }
    void start() override { journal().push_back(label + ":start"); }
    void update() override {
        journal().push_back(label + ":update");
        if (spawnTemplate) {
            GameObject* copy = instantiate(*spawnTemplate);
            // The copy is inactive when its template is, so the label is in place before the
            // copy's awake runs and all its events read "spawned".
            copy->getComponent<Recorder>()->label = "spawned";
            // Cleared so that only the first update makes a copy.
            spawnTemplate = nullptr;
        }
    }
    void onDisable() override { journal().push_back(label + ":disable"); }
    void onDestroy() override { journal().push_back(label + ":destroy"); }
};

// Starts before every other script, as the level controller must.
class EarlyRecorder : public Recorder {
public:
    // Lower numbers run first. The label field is not listed again: it comes from the base named
    // at registration.
    static void reflect(ClassBuilder<EarlyRecorder>& c) { c.order(-100); }
};

class StaleUser : public Behaviour {
public:
    Ref<GameObject> other;
    int updates = 0;
    void update() override {
        // Counted before the access that may throw, so updates also includes the calls that were
        // stopped.
        ++updates;
        other->setName("touched");  // throws once other is gone
    }
};

struct Registered {
    Registered() {
        ClassRegistry::get().add<Recorder>("Recorder");
        // Recorder has to be registered before this line, since the derived class takes its fields
        // from it.
        ClassRegistry::get().add<EarlyRecorder, Recorder>("EarlyRecorder");
        ClassRegistry::get().add<StaleUser>("StaleUser");
    }
};

class LifecycleTest : public test::EngineTest {
protected:
    LifecycleTest() {
        // The registry is shared by the whole process while a fixture is built for each test, so a
        // static registers the classes only once.
        static Registered once;
        journal().clear();
    }
    // Returns one script's hooks in order, without the label: "a:start" gives "start" for "a". The
    // colon belongs to the match, so "a" does not also pick up a label that merely begins with a.
    std::vector<std::string> events(const std::string& label) {
        std::vector<std::string> out;
        for (auto& e : journal())
            if (e.rfind(label + ":", 0) == 0) out.push_back(e.substr(label.size() + 1));
        return out;
    }
    size_t indexOf(const std::string& e) {
        auto it = std::find(journal().begin(), journal().end(), e);
        // A missing event counts as later than all others, so it fails a comparison in which it
        // should come first.
        return it == journal().end() ? SIZE_MAX : static_cast<size_t>(it - journal().begin());
    }
};

TEST_F(LifecycleTest, WakeEnableStartThenUpdateEveryFrame) {
    Scene& s = engine->newScene("T");
    s.createObject("a")->addComponent<Recorder>()->label = "a";
    // The label is set after awake ran with the default label, so look for "r".
    step(2);
    EXPECT_EQ(events("r"), (std::vector<std::string>{"awake", "enable"}));
    // Start waits for the first frame, when the new label is already set, and runs once; update
    // runs in both frames.
    EXPECT_EQ(events("a"), (std::vector<std::string>{"start", "update", "update"}));
}

TEST_F(LifecycleTest, SceneFileObjectsStartInFileOrderAfterTheEarlyClass) {
    writeScene("Order", R"({"objects": [
        {"name": "first",  "components": [{"type": "Recorder", "fields": {"label": "first"}}]},
        {"name": "second", "components": [{"type": "Recorder", "fields": {"label": "second"}}]},
        {"name": "ctrl",   "components": [{"type": "EarlyRecorder", "fields": {"label": "ctrl"}}]}
    ]})");
    ASSERT_TRUE(engine->loadSceneNow("Order"));
    step();
    // The controller stands last in the file, so its early start can come only from its class
    // order. The two plain recorders share one order, which leaves the file to decide between
    // them.
    size_t ctrl = indexOf("ctrl:start"), first = indexOf("first:start"), second = indexOf("second:start");
    EXPECT_LT(ctrl, first);
    EXPECT_LT(first, second);
    // Every awake comes before any start.
    EXPECT_LT(indexOf("ctrl:awake"), indexOf("ctrl:start"));
    // Loading wakes the objects before any frame runs, so even the earliest start comes after the
    // awake of another object.
    EXPECT_LT(indexOf("second:awake"), ctrl);
    // Updates follow the same order.
    EXPECT_LT(indexOf("ctrl:update"), indexOf("first:update"));
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledBehavioursGetNoUpdate) {
    writeScene("Inactive", R"({"objects": [
        {"name": "off", "active": false, "components": [{"type": "Recorder", "fields": {"label": "off"}}]},
        {"name": "parentOff", "active": false, "children": [
            {"name": "child", "components": [{"type": "Recorder", "fields": {"label": "child"}}]}]},
        {"name": "disabled", "components": [{"type": "Recorder", "enabled": false, "fields": {"label": "dis"}}]}
    ]})");
    ASSERT_TRUE(engine->loadSceneNow("Inactive"));
    step(3);
    EXPECT_TRUE(events("off").empty());
    EXPECT_TRUE(events("child").empty());
    // A disabled behaviour on an active object is still woken, but it gets neither enable nor
    // start. The two inactive cases above are not even woken.
    EXPECT_EQ(events("dis"), (std::vector<std::string>{"awake"}));

    // Activating the parent wakes the child; its start comes before its first update.
    engine->find("disabled")->getComponent<Recorder>()->setEnabled(true);
    // Looked up through the scene because the engine's find passes over inactive objects.
    engine->activeScene()->findPath("parentOff")->setActive(true);
    step();
    EXPECT_EQ(events("child"), (std::vector<std::string>{"awake", "enable", "start", "update"}));
    // The journal was not cleared, so the awake is the one from loading. Enabling the script does
    // not wake it again.
    EXPECT_EQ(events("dis"), (std::vector<std::string>{"awake", "enable", "start", "update"}));
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateStartNextFrame) {
    writeScene("Spawn", R"({"objects": [
        {"name": "template", "active": false, "components": [{"type": "Recorder", "fields": {"label": "tmpl"}}]},
        {"name": "spawner", "components": [{"type": "Recorder", "fields": {"label": "sp", "spawnTemplate": "template"}}]}
    ]})");
    ASSERT_TRUE(engine->loadSceneNow("Spawn"));
    // The template is inactive: the copy is too, until activated.
    step();
    GameObject* copy = engine->activeScene()->findPath("template(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    // Awake and enable run inside this call, before the next frame; start and the first update
    // follow in the step below.
    copy->setActive(true);
    EXPECT_EQ(events("spawned"), (std::vector<std::string>{"awake", "enable"}));
    step();
    EXPECT_EQ(events("spawned"), (std::vector<std::string>{"awake", "enable", "start", "update"}));
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsNoneAtOnceAndGoesAtTheEndOfTheFrame) {
    Scene& s = engine->newScene("T");
    GameObject* g = s.createObject("victim");
    g->addComponent<Recorder>()->label = "v";
    step();
    // Drops the events of the first frame, so that the journal holds only what the destruction
    // causes.
    journal().clear();
    Ref<GameObject> ref(g);
    Ref<Recorder> comp(g->getComponent<Recorder>());
    // Only marks the object. Both references read as null from here on, although its hooks have
    // not yet run.
    engine->destroy(g);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(comp == nullptr);
    EXPECT_THROW(ref->name(), MissingReference);
    EXPECT_TRUE(journal().empty()) << "hooks run at the end of the frame";
    step();
    // There is no update in between: an object marked for destruction is skipped in the frame that
    // removes it.
    EXPECT_EQ(journal(), (std::vector<std::string>{"v:disable", "v:destroy"}));
    EXPECT_EQ(engine->find("victim"), nullptr);
}

TEST_F(LifecycleTest, AStaleReferenceStopsOnlyThatCallWithALogLine) {
    Scene& s = engine->newScene("T");
    GameObject* other = s.createObject("other");
    auto* user = s.createObject("user")->addComponent<StaleUser>();
    user->other = other;
    step();
    engine->destroy(other);
    step();
    // Starts after the first failing frame, so only the two frames below are counted, with one
    // line each.
    LogCapture log;
    step(2);
    // One good update, one stopped before the capture and two during it. The script stays enabled
    // after a stopped call, or the count would end at 2.
    EXPECT_EQ(user->updates, 4);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("update of StaleUser on \"user\" stopped"), std::string::npos) << log.lines()[0];
}

TEST_F(LifecycleTest, DestroyingParentTakesChildrenAndTimedDestroyWaitsScaledTime) {
    Scene& s = engine->newScene("T");
    GameObject* parent = s.createObject("parent");
    GameObject* child = s.createObject("child", parent);
    Ref<GameObject> childRef(child);
    engine->destroy(parent, 1.0f);
    // 59 frames fall just short of the one second and 61 lie past it, so rounding in the summed
    // time does not decide the result.
    step(59);
    EXPECT_TRUE(childRef);
    step(2);
    EXPECT_FALSE(childRef);
    // The child went with its parent and is no longer counted in the scene either.
    EXPECT_EQ(s.objectCount(), 0u);
}

TEST_F(LifecycleTest, ObjectsKeptAcrossLoadsSurviveAndOthersAreDestroyed) {
    writeScene("A", R"({"objects": [{"name": "keeper"}, {"name": "local",
        "components": [{"type": "Recorder", "fields": {"label": "local"}}]}]})");
    writeScene("B", R"({"objects": [{"name": "bObject"}]})");
    ASSERT_TRUE(engine->loadSceneNow("A"));
    engine->dontDestroyOnLoad(*engine->find("keeper"));
    step();
    // Unlike loadSceneNow, this asks for the change and leaves it to the frame, so the checks
    // follow a step.
    ASSERT_TRUE(engine->loadScene("B"));
    step();
    EXPECT_EQ(engine->activeScene()->name(), "B");
    EXPECT_NE(engine->find("keeper"), nullptr);
    EXPECT_NE(engine->find("bObject"), nullptr);
    EXPECT_EQ(engine->find("local"), nullptr);
    // The old scene's objects get their hooks during the load, and destroy is the last of them.
    EXPECT_EQ(events("local").back(), "destroy");
}

TEST_F(LifecycleTest, FindsByTagNameTypeAndPath) {
    writeScene("F", R"({"objects": [
        {"name": "Canvas", "children": [{"name": "Panel", "tag": "HUD", "children": [{"name": "Label"}]}]},
        {"name": "Hidden", "tag": "HUD", "active": false},
        {"name": "Script", "components": [{"type": "Recorder"}]}
    ]})");
    ASSERT_TRUE(engine->loadSceneNow("F"));
    EXPECT_EQ(engine->find("Canvas/Panel/Label")->name(), "Label");
    // A bare name also finds an object deep in the tree, without its path.
    EXPECT_EQ(engine->find("Label")->name(), "Label");
    EXPECT_EQ(engine->findGameObjectsWithTag("HUD").size(), 1u) << "inactive objects are not found";
    EXPECT_EQ(engine->findObjectOfType<Recorder>()->gameObject().name(), "Script");
    EXPECT_EQ(engine->find("Hidden"), nullptr);
    // The scene's own lookup does see inactive objects, so the null above means skipped and not
    // absent.
    EXPECT_NE(engine->activeScene()->findPath("Hidden"), nullptr);
    // The path is relative to the transform it is asked of, so it leaves out "Canvas".
    EXPECT_EQ(engine->find("Canvas")->transform().find("Panel/Label")->gameObject().name(), "Label");
}

}  // namespace
}  // namespace bb
