// Handles to objects and components that know when their target is gone.
//
// Every Object takes a slot in one process-wide table when it is made. A Ref keeps
// the slot and its generation; destroying the object bumps the generation at once,
// so every Ref to it reads as absent from that moment, although the memory is
// freed only at the end of the frame. Using a dead Ref through -> throws
// MissingReference, which the engine catches around every script call, logs, and
// treats as the end of that call (the script goes on next frame): a stale
// reference never touches freed memory.
#pragma once
#include <cstdint>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace bb {

class Object;

class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ObjectTable {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Takes a free slot for obj; returns its index and writes its generation.
    static uint32_t acquire(Object* obj, uint32_t& generation);
    // Marks the slot dead now (every Ref reads absent) and frees it for reuse.
    static void release(uint32_t index);
    static Object* lookup(uint32_t index, uint32_t generation) {
        auto& s = slots();
        if (index == 0 || index >= s.size()) return nullptr;
        const Slot& slot = s[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    static size_t liveCount();

private:
    static std::vector<Slot>& slots();
    static std::vector<uint32_t>& freeList();
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p);  // defined in object.h, where Object is complete
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : index_(other.slotIndex()), generation_(other.slotGeneration()) {}

    // The target, or nullptr once it has been destroyed.
    T* get() const;
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReference(index_ ? "the object was destroyed" : "the reference is not set");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    // A destroyed target compares equal to none, as scripts expect.
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator!=(const Ref& a, std::nullptr_t) { return a.get() != nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    uint32_t slotIndex() const { return index_; }
    uint32_t slotGeneration() const { return generation_; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace bb
