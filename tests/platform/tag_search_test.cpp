// findWithTag and findGameObjectsWithTag answer from an index; after any change to the
// hierarchy they must answer exactly what a walk over the loaded scenes answers.
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// What the search must find: every active object of the running scene, then of the
// objects kept across loads, depth first, that carries the tag.
std::vector<GameObject*> walkWithTag(const Engine& e, std::string_view tag) {
    std::vector<GameObject*> out;
    e.forEachLoadedObject([&](GameObject* g) {
        if (g->tag() == tag) out.push_back(g);
    });
    return out;
}

std::vector<std::string> names(const std::vector<GameObject*>& list) {
    std::vector<std::string> out;
    for (GameObject* g : list) out.push_back(g ? g->name() : "(none)");
    return out;
}

class TagSearch : public EngineTest {
public:  // the cases below change the scene through it
    using EngineTest::engine;
    using EngineTest::step;
    TagSearch() { build(); }
    // A fresh engine with the same objects each time.
    void build() {
        engine = std::make_unique<Engine>(EngineConfig{});
        Scene& s = engine->newScene("Tags");
        a = s.createObject("A");
        a->setTag("Enemy");
        a1 = s.createObject("A1", a);
        a1->setTag("Enemy");
        a2 = s.createObject("A2", a);
        a2->setTag("Player");
        b = s.createObject("B");
        b1 = s.createObject("B1", b);
        b1->setTag("Enemy");
        b->setActive(false);
        c = s.createObject("C");
        c1 = s.createObject("C1", c);
        c1->setTag("Enemy");
        kept = s.createObject("Kept");
        kept->setTag("Enemy");
        engine->dontDestroyOnLoad(*kept);
        step();
    }
    // Asks every tag (so the index is built before the next change), then checks
    // the answers against the walk.
    void expectSameAsWalk(const std::string& when) {
        for (const char* tag : {"Enemy", "Player", "Untagged", "Nobody"}) {
            std::vector<GameObject*> walk = walkWithTag(*engine, tag);
            EXPECT_EQ(names(engine->findGameObjectsWithTag(tag)), names(walk)) << when << ", tag " << tag;
            EXPECT_EQ(engine->findWithTag(tag), walk.empty() ? nullptr : walk.front()) << when << ", tag " << tag;
        }
    }
    GameObject *a, *a1, *a2, *b, *b1, *c, *c1, *kept;
};

TEST_F(TagSearch, FindsWhatAWalkFindsAfterEachChangeToTheHierarchy) {
    struct Case {
        const char* change;
        std::function<void(TagSearch&)> apply;
        std::vector<std::string> enemies;  // what findGameObjectsWithTag("Enemy") then lists
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](TagSearch&) {}, {"A", "A1", "C1", "Kept"}},
        {"tagged", [](TagSearch& t) { t.c->setTag("Enemy"); }, {"A", "A1", "C", "C1", "Kept"}},
        {"re-tagged", [](TagSearch& t) { t.a1->setTag("Player"); }, {"A", "C1", "Kept"}},
        {"parent deactivated", [](TagSearch& t) { t.a->setActive(false); }, {"C1", "Kept"}},
        {"parent activated", [](TagSearch& t) { t.b->setActive(true); }, {"A", "A1", "B1", "C1", "Kept"}},
        {"destroyed, same frame", [](TagSearch& t) { t.engine->destroy(t.a); }, {"C1", "Kept"}},
        {"destroyed and removed",
         [](TagSearch& t) {
             t.engine->destroy(t.a1);
             t.step();
         },
         {"A", "C1", "Kept"}},
        {"moved under another parent", [](TagSearch& t) { t.a1->setParent(t.c); }, {"A", "C1", "A1", "Kept"}},
        {"moved under an inactive parent", [](TagSearch& t) { t.a1->setParent(t.b); }, {"A", "C1", "Kept"}},
        {"made a root (last)", [](TagSearch& t) { t.a1->setParent(nullptr); }, {"A", "C1", "A1", "Kept"}},
        {"copied", [](TagSearch& t) { t.engine->instantiate(*t.a); }, {"A", "A1", "C1", "A(Clone)", "A1", "Kept"}},
        {"made", [](TagSearch& t) { t.engine->activeScene()->createObject("New", t.c)->setTag("Enemy"); },
         {"A", "A1", "C1", "New", "Kept"}},
        {"kept across loads", [](TagSearch& t) { t.engine->dontDestroyOnLoad(*t.a); }, {"C1", "Kept", "A", "A1"}},
        {"scene unloaded", [](TagSearch& t) { t.engine->newScene("Next"); }, {"Kept"}},
    };
    for (const Case& k : cases) {
        build();
        expectSameAsWalk(std::string("before: ") + k.change);  // the index is built now
        k.apply(*this);
        expectSameAsWalk(k.change);
        EXPECT_EQ(names(engine->findGameObjectsWithTag("Enemy")), k.enemies) << k.change;
        step();  // and once the frame has ended
        expectSameAsWalk(std::string(k.change) + ", a frame later");
    }
}

TEST_F(TagSearch, AnObjectDestroyedByAScriptIsNotFoundLaterInTheSameFrame) {
    struct Destroyer : Behaviour {
        void update() override { engine().destroy(engine().findWithTag("Enemy")); }
    };
    struct Looker : Behaviour {
        std::vector<std::string> seen;
        void lateUpdate() override { seen = names(engine().findGameObjectsWithTag("Enemy")); }
    };
    auto* looker = c->addComponent<Looker>();
    step();
    EXPECT_EQ(looker->seen, (std::vector<std::string>{"A", "A1", "C1", "Kept"}));
    c->addComponent<Destroyer>();
    step();  // starts, then destroys A (with A1) during update
    EXPECT_EQ(looker->seen, (std::vector<std::string>{"C1", "Kept"}));
    step();
    EXPECT_EQ(looker->seen, (std::vector<std::string>{"Kept"}));
    expectSameAsWalk("after the script's destructions");
}

}  // namespace
}  // namespace bb::test
