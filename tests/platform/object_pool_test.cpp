// The slabs objects and components live in: blocks reused, handles to freed objects,
// hooks that read other objects of the same removal.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object_pool.h"
#include "platform/object_pool_slabs.h"
#include "support/engine_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define BB_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BB_TEST_ASAN 1
#endif
#endif
#ifdef BB_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace bb {
namespace {

using objectpool::kSlabBytes;

// Slabs on, also under the address sanitizer (where objects are heap blocks by default).
class ObjectPool : public ::testing::Test {
protected:
    objectpool::ScopedSlabs slabs;
};

TEST_F(ObjectPool, BlocksOfEachSizeAreAlignedApartAndReusedOnceReleased) {
    const auto before = objectpool::stats();
    struct Case {
        std::size_t size;
        std::size_t count;  // more than one slab holds for the small sizes
    };
    for (Case c : {Case{1, 5000}, Case{16, 5000}, Case{17, 300}, Case{200, 700}, Case{512, 300}}) {
        SCOPED_TRACE(c.size);
        std::vector<char*> blocks;
        for (std::size_t i = 0; i < c.count; ++i) {
            auto* p = static_cast<char*>(objectpool::allocate(c.size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
            std::fill(p, p + c.size, static_cast<char>(i));  // each block is writable whole
            blocks.push_back(p);
        }
        std::vector<char*> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], std::ptrdiff_t(c.size));
        for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(blocks[i][c.size - 1], static_cast<char>(i));
        const auto full = objectpool::stats();
        EXPECT_EQ(full.liveBlocks, before.liveBlocks + c.count);

        for (char* p : blocks) objectpool::release(p, c.size);
        EXPECT_EQ(objectpool::stats().liveBlocks, before.liveBlocks);
        // The same number again fits in the memory just freed.
        std::set<char*> old(blocks.begin(), blocks.end());
        std::size_t reused = 0;
        for (std::size_t i = 0; i < c.count; ++i) {
            blocks[i] = static_cast<char*>(objectpool::allocate(c.size));
            reused += old.count(blocks[i]);
        }
        EXPECT_GT(reused, c.count / 2);
        EXPECT_LE(objectpool::stats().slabs, full.slabs);
        for (char* p : blocks) objectpool::release(p, c.size);
    }
}

TEST_F(ObjectPool, AnEmptiedSlabHandsOutItsBlocksInAddressOrderAgain) {
    // Freed in the order they were made (as an unload frees), a free list alone
    // would hand them out last first; the emptied slab starts over instead, so a
    // scene built after an unload is laid out as it is made.
    std::vector<void*> first;
    for (int i = 0; i < 40; ++i) first.push_back(objectpool::allocate(512));
    for (void* p : first) objectpool::release(p, 512);
    std::vector<char*> again;
    for (int i = 0; i < 40; ++i) again.push_back(static_cast<char*>(objectpool::allocate(512)));
    std::size_t ascending = 0;
    for (std::size_t i = 1; i < again.size(); ++i) ascending += again[i] == again[i - 1] + 512;
    EXPECT_GE(ascending, again.size() - 2);  // one step may cross into another slab
    for (char* p : again) objectpool::release(p, 512);
}

TEST_F(ObjectPool, EmptySlabsAreKeptUpToACapAndTrimmedOnRequest) {
    objectpool::trim();
    const auto base = objectpool::stats();
    EXPECT_EQ(base.emptySlabs, 0u);
    // 16 MB of blocks: far more than the empty slabs kept for the next scene.
    const std::size_t n = 16 * 1024 * 1024 / 256;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < n; ++i) blocks.push_back(objectpool::allocate(256));
    const auto full = objectpool::stats();
    EXPECT_GE(full.slabs - base.slabs, n * 256 / kSlabBytes);
    for (void* p : blocks) objectpool::release(p, 256);
    const auto after = objectpool::stats();
    EXPECT_GT(after.emptySlabs, 0u);
    EXPECT_LE(after.emptySlabs * kSlabBytes, 4u * 1024 * 1024);
    EXPECT_EQ(after.slabs, base.slabs + after.emptySlabs);
    objectpool::trim();
    EXPECT_EQ(objectpool::stats().emptySlabs, 0u);
    EXPECT_EQ(objectpool::stats().slabs, base.slabs);
}

TEST_F(ObjectPool, LargeAndOverAlignedObjectsComeFromTheHeap) {
    struct Big : Component {
        char bytes[4000] = {};
    };
    struct alignas(64) Aligned : Component {
        float lanes[16] = {};
    };
    const auto before = objectpool::stats();
    GameObject g("g");
    auto* big = g.addComponent<Big>();
    auto* aligned = g.addComponent<Aligned>();
    big->bytes[3999] = 1;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    // The transform and the component list are pooled; the two components are not.
    EXPECT_EQ(objectpool::stats().liveBlocks, before.liveBlocks + 2);
}

#ifdef BB_TEST_ASAN
TEST_F(ObjectPool, AReleasedBlockIsPoisonedUntilHandedOutAgain) {
    void* p = objectpool::allocate(64);
    EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(p) + 63));
    objectpool::release(p, 64);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(p) + 63));
    void* q = objectpool::allocate(64);
    EXPECT_FALSE(__asan_address_is_poisoned(q));
    objectpool::release(q, 64);
}
#endif

// ---- through the engine ---------------------------------------------------------

// Reads, from its own onDisable and onDestroy, an object removed with it.
class Peeker : public Behaviour {
public:
    GameObject* other = nullptr;
    std::vector<std::string>* seen = nullptr;
    void look(const char* hook) {
        if (!seen) return;
        // A raw pointer, as scripts keep: the object must still be whole.
        seen->push_back(std::string(hook) + " " + other->name() + " " +
                        std::to_string(other->components().size()) + " " +
                        (other->transform().gameObject().name() == other->name() ? "t" : "?"));
    }
    void onDisable() override { look("disable"); }
    void onDestroy() override { look("destroy"); }
};

class ObjectPoolEngine : public test::EngineTest {
protected:
    objectpool::ScopedSlabs slabs;
};

TEST_F(ObjectPoolEngine, AHookSeesTheOtherObjectsOfItsRemovalWhole) {
    // Either order of making: the other is freed before or after the peeker would be.
    for (bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "other made first" : "other made last");
        std::vector<std::string> seen;
        Scene& s = engine->newScene("S");
        GameObject* other = otherFirst ? s.createObject("other") : nullptr;
        GameObject* a = s.createObject("a");
        if (!other) other = s.createObject("other");
        s.createObject("child", other)->addComponent<Peeker>();  // a child of the other, too
        auto* p = a->addComponent<Peeker>();
        p->other = other;
        p->seen = &seen;
        auto* pc = other->children()[0]->getComponent<Peeker>();
        pc->other = a;
        pc->seen = &seen;
        step();
        engine->newScene("Next");  // unloads S
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::string>{"destroy a 2 t", "destroy other 1 t", "disable a 2 t",
                                                  "disable other 1 t"}));
    }
}

TEST_F(ObjectPoolEngine, ObjectsMadeWhereRemovedOnesWereAreNewToEveryHandle) {
    Scene& s = engine->newScene("S");
    std::vector<Ref<GameObject>> oldObjects;
    std::vector<Ref<Peeker>> oldComponents;
    std::set<const void*> oldPlaces;
    for (int i = 0; i < 300; ++i) {
        GameObject* g = s.createObject("old" + std::to_string(i));
        oldObjects.push_back(g);
        oldComponents.push_back(g->addComponent<Peeker>());
        oldPlaces.insert(g);
    }
    step();
    const auto live = objectpool::stats().liveBlocks;
    Scene& next = engine->newScene("Next");
    EXPECT_LT(objectpool::stats().liveBlocks, live) << "the unloaded scene's blocks are free";

    std::size_t reused = 0;
    std::vector<GameObject*> fresh;
    for (int i = 0; i < 300; ++i) {
        GameObject* g = next.createObject("new" + std::to_string(i));
        g->addComponent<Peeker>();
        fresh.push_back(g);
        reused += oldPlaces.count(g);
    }
    EXPECT_GT(reused, 0u) << "new objects take the freed blocks";
    for (std::size_t i = 0; i < oldObjects.size(); ++i) {
        EXPECT_EQ(oldObjects[i].get(), nullptr);
        EXPECT_EQ(oldComponents[i].get(), nullptr);
        EXPECT_THROW(oldObjects[i]->name(), MissingReference);
    }
    for (GameObject* g : fresh) {
        EXPECT_TRUE(g->alive());
        EXPECT_EQ(Ref<GameObject>(g).get(), g);
    }
    EXPECT_EQ(engine->find("new7"), fresh[7]);
}

TEST_F(ObjectPoolEngine, DestroyingObjectsAndComponentsOneByOneFreesTheirBlocks) {
    Scene& s = engine->newScene("S");
    const auto base = objectpool::stats().liveBlocks;
    GameObject* parent = s.createObject("parent");
    for (int i = 0; i < 50; ++i) s.createObject("c" + std::to_string(i), parent)->addComponent<Peeker>();
    auto* extra = parent->addComponent<Peeker>();
    step();
    EXPECT_GT(objectpool::stats().liveBlocks, base);
    engine->destroy(extra);
    for (int i = 0; i < 50; i += 2) engine->destroy(parent->children()[static_cast<std::size_t>(i)]);
    step();
    EXPECT_EQ(parent->children().size(), 25u);
    EXPECT_EQ(parent->components().size(), 1u);
    engine->destroy(parent);
    step();
    EXPECT_EQ(objectpool::stats().liveBlocks, base);
}

}  // namespace
}  // namespace bb
