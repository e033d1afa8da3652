// Small null-safe steps the scripts share: showing and hiding what a reference
// names, re-tagging, and reading an entry of a per-quest or per-character array.
//
// The arrays are indexed by values that come from outside (the stored "Quest", the
// selected character), so an index without an entry skips its step with one log
// line instead of touching memory that is not there.
#pragma once
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"

namespace bb {

inline GameObject* objectOf(GameObject* g) { return g; }
inline GameObject* objectOf(Component* c) { return c ? &c->gameObject() : nullptr; }

// Shows or hides the object a reference names; an unset or destroyed one is skipped.
template <class T>
void setShown(const Ref<T>& r, bool on) {
    if (GameObject* g = objectOf(r.get())) g->setActive(on);
}
inline void setShown(GameObject* g, bool on) {
    if (g) g->setActive(on);
}

template <class T>
bool isShown(const Ref<T>& r) {
    GameObject* g = objectOf(r.get());
    return g && g->activeSelf();
}

template <class T>
void setTagOf(const Ref<T>& r, std::string_view tag) {
    if (GameObject* g = objectOf(r.get())) g->setTag(std::string(tag));
}

// Entry i of the array, or nullptr with a log line when the array has no entry i.
// An entry that exists but is unset is nullptr without a line (scene data).
template <class T>
T* entryAt(const std::vector<Ref<T>>& list, int i, std::string_view listName) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) {
        logf("{} has no entry {} ({} entries): step skipped", listName, i, list.size());
        return nullptr;
    }
    return list[static_cast<size_t>(i)].get();
}

}  // namespace bb

namespace bb {

// The last entry of the list whose object is active in the scene (every entry is
// looked at), or nullptr when none is.
inline GameObject* lastActive(const std::vector<Ref<GameObject>>& list) {
    GameObject* found = nullptr;
    for (const auto& r : list)
        if (GameObject* g = r.get(); g && g->activeInHierarchy()) found = g;
    return found;
}

}  // namespace bb
