/*
 * Keeps the process-wide slot table and a last-in, first-out list of released indices, so an
 * acquire takes the newest freed slot and grows the table only when none is free.
 */
#include "platform/handle.h"

namespace bb {

std::vector<ObjectTable::Slot>& ObjectTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 means "none"
    return s;
}

std::vector<uint32_t>& ObjectTable::freeList() {
    static std::vector<uint32_t> f;
    return f;
}

uint32_t ObjectTable::acquire(Object* obj, uint32_t& generation) {
    auto& s = slots();
    auto& f = freeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = obj;
    generation = s[index].generation;
    return index;
}

void ObjectTable::release(uint32_t index) {
    auto& s = slots();
    if (index == 0 || index >= s.size() || !s[index].object) return;
    s[index].object = nullptr;
    if (++s[index].generation == 0) s[index].generation = 1;  // 0 marks a released object
    freeList().push_back(index);
}

// Slot 0 and the freed slots do not count: 6 slots with 2 of them freed give 6 - 1 - 2 = 3 live
// objects.
size_t ObjectTable::liveCount() { return slots().size() - 1 - freeList().size(); }

}  // namespace bb
