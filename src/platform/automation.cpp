/*
 * Keeps one process-wide list of hook pointers, which it does not own; removing a pointer drops
 * every copy of it.
 */
#include "platform/automation.h"

#include <algorithm>

namespace bb {

std::vector<AutomationHooks*>& AutomationHooks::all() {
    static std::vector<AutomationHooks*> v;
    return v;
}
void AutomationHooks::add(AutomationHooks* h) { all().push_back(h); }
void AutomationHooks::remove(AutomationHooks* h) {
    auto& v = all();
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

}  // namespace bb
