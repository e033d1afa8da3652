#include "platform/object_pool.h"
#include "platform/object_pool_slabs.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BB_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BB_POOL_ASAN 1
#endif
#endif

#ifdef BB_POOL_ASAN
#include <sanitizer/asan_interface.h>
// The sanitizers' allocator interface (GCC ships no header for it): true for the
// start of a live heap allocation.
extern "C" int __sanitizer_get_ownership(const volatile void* p);
#define BB_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define BB_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define BB_POISON(p, n) ((void)(p), (void)(n))
#define BB_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace bb::objectpool {
namespace {

constexpr std::size_t kClasses = kLargest / kStep;  // class c: blocks of (c + 1) * kStep bytes
constexpr std::size_t kKeepEmptyBytes = 4 * 1024 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Slab {
    FreeBlock* free;   // released blocks
    char* bump;        // first block never handed out; blocks after it are untouched
    char* end;
    Slab* prevRoom;    // the class's slabs with room
    Slab* nextRoom;
    Slab* prevAll;     // every slab (keeps full ones reachable for the leak checker)
    Slab* nextAll;
    std::uint32_t live;
    std::uint32_t blockSize;
    bool hasRoom;
};
constexpr std::size_t kHeader = (sizeof(Slab) + 63) / 64 * 64;

// Trivially destructible: objects freed while the process exits find it intact.
struct Pool {
    Slab* room[kClasses];
    Slab* all;
    std::size_t live;
    std::size_t slabs;
    std::size_t empty;
};
Pool g_pool{};
#ifdef BB_POOL_ASAN
bool g_slabs = false;
#endif

char* firstBlock(Slab* s) { return reinterpret_cast<char*>(s) + kHeader; }

Slab* slabOf(void* p) {
    return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t(kSlabBytes) - 1));
}

void linkRoom(std::size_t c, Slab* s) {
    s->hasRoom = true;
    s->prevRoom = nullptr;
    s->nextRoom = g_pool.room[c];
    if (s->nextRoom) s->nextRoom->prevRoom = s;
    g_pool.room[c] = s;
}

void unlinkRoom(std::size_t c, Slab* s) {
    s->hasRoom = false;
    if (s->prevRoom) s->prevRoom->nextRoom = s->nextRoom;
    else g_pool.room[c] = s->nextRoom;
    if (s->nextRoom) s->nextRoom->prevRoom = s->prevRoom;
}

// An empty slab hands out its blocks in address order again, so a scene built into
// it is laid out in creation order.
void reset(Slab* s) {
    s->free = nullptr;
    s->bump = firstBlock(s);
    BB_POISON(s->bump, static_cast<std::size_t>(s->end - s->bump));
}

Slab* newSlab(std::size_t c) {
    void* mem = std::aligned_alloc(kSlabBytes, kSlabBytes);
    if (!mem) throw std::bad_alloc();
    auto* s = static_cast<Slab*>(mem);
    s->blockSize = static_cast<std::uint32_t>((c + 1) * kStep);
    s->live = 0;
    std::size_t blocks = (kSlabBytes - kHeader) / s->blockSize;
    s->end = firstBlock(s) + blocks * s->blockSize;
    reset(s);
    s->prevAll = nullptr;
    s->nextAll = g_pool.all;
    if (s->nextAll) s->nextAll->prevAll = s;
    g_pool.all = s;
    linkRoom(c, s);
    ++g_pool.slabs;
    ++g_pool.empty;
    return s;
}

void freeSlab(std::size_t c, Slab* s) {
    if (s->hasRoom) unlinkRoom(c, s);
    if (s->prevAll) s->prevAll->nextAll = s->nextAll;
    else g_pool.all = s->nextAll;
    if (s->nextAll) s->nextAll->prevAll = s->prevAll;
    --g_pool.slabs;
    BB_UNPOISON(s, kSlabBytes);
    std::free(s);
}

}  // namespace

void* allocate(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
#ifdef BB_POOL_ASAN
    if (!g_slabs) return ::operator new(size);
#endif
    const std::size_t c = size ? (size - 1) / kStep : 0;
    Slab* s = g_pool.room[c];
    if (!s) s = newSlab(c);
    const std::size_t bs = s->blockSize;
    void* p;
    if (s->free) {
        p = s->free;
        BB_UNPOISON(p, bs);
        s->free = s->free->next;
    } else {
        p = s->bump;
        s->bump += bs;
        BB_UNPOISON(p, bs);
    }
    if (s->live++ == 0) --g_pool.empty;
    ++g_pool.live;
    if (!s->free && s->bump == s->end) unlinkRoom(c, s);
    return p;
}

void release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
#ifdef BB_POOL_ASAN
    // A heap block starts an allocation of its own; a slab block lies inside one.
    if (__sanitizer_get_ownership(p)) {
        ::operator delete(p);
        return;
    }
#endif
    const std::size_t c = size ? (size - 1) / kStep : 0;
    Slab* s = slabOf(p);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = s->free;
    s->free = b;
    BB_POISON(p, s->blockSize);
    --g_pool.live;
    if (!s->hasRoom) linkRoom(c, s);
    if (--s->live == 0) {
        if ((g_pool.empty + 1) * kSlabBytes > kKeepEmptyBytes) {
            freeSlab(c, s);
        } else {
            ++g_pool.empty;
            reset(s);
        }
    }
}

Stats stats() { return {g_pool.live, g_pool.slabs, g_pool.empty}; }

#ifdef BB_POOL_ASAN
void setSlabs(bool on) { g_slabs = on; }
bool slabsOn() { return g_slabs; }
#else
void setSlabs(bool) {}
bool slabsOn() { return true; }
#endif

void trim() {
    for (Slab* s = g_pool.all; s;) {
        Slab* next = s->nextAll;
        if (s->live == 0) {
            freeSlab(s->blockSize / kStep - 1, s);
            --g_pool.empty;
        }
        s = next;
    }
}

}  // namespace bb::objectpool
