// Under the address sanitizer the object pool hands out every block as its own heap
// allocation unless slabs are switched on (the pool's own tests do), so the
// sanitizer catches each stale pointer and the leak checker each leaked object.
// Elsewhere slabs are always on and the switch does nothing. Blocks made either way
// may be released either way.
#pragma once

namespace bb::objectpool {

void setSlabs(bool on);
bool slabsOn();

struct ScopedSlabs {
    ScopedSlabs() : was_(slabsOn()) { setSlabs(true); }
    ~ScopedSlabs() { setSlabs(was_); }
    ScopedSlabs(const ScopedSlabs&) = delete;
    ScopedSlabs& operator=(const ScopedSlabs&) = delete;

private:
    bool was_;
};

}  // namespace bb::objectpool
