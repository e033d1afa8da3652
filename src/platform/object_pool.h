// Where objects and components live: fixed-size blocks carved from 64 KiB slabs,
// one set of slabs per size (16-byte steps up to 512 bytes; larger ones go to the
// heap). What one scene builds is then packed together in creation order, and a
// removal frees by pushing each block on its slab's list instead of handing
// thousands of chunks back to malloc, which coalesces them.
//
// Single-threaded, as the engine is. Empty slabs are kept for the next scene up to
// a few megabytes; beyond that they go back to the heap. Under the address
// sanitizer every block is its own heap allocation unless slabs are switched on
// (object_pool_slabs.h); with slabs on there, a free block is poisoned until it is
// handed out again.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

namespace bb::objectpool {

constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;  // bigger objects come from the heap

void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;

// For tests and the inspector.
struct Stats {
    std::size_t liveBlocks = 0;   // handed out and not yet released
    std::size_t slabs = 0;        // held, in use or kept empty
    std::size_t emptySlabs = 0;   // kept for reuse
};
Stats stats();
// Hands every empty slab back to the heap.
void trim();

// For the small lists each object keeps (its components, its children), so they
// sit beside the objects rather than wherever malloc finds room.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(objectpool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { objectpool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const Allocator<U>&) const { return false; }
};

}  // namespace bb::objectpool

namespace bb {
template <class T>
using PoolVector = std::vector<T, objectpool::Allocator<T>>;
}  // namespace bb
