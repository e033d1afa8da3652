/*
 * Holds the one shared KitRules, created on first use and replaced whole by setKitRules.
 */
#include "platform/kit/kit_rules.h"

#include <utility>

namespace bb {

namespace {
KitRules& rules() {
    static KitRules r;
    return r;
}
}  // namespace

void setKitRules(KitRules r) { rules() = std::move(r); }
const KitRules& kitRules() { return rules(); }

}  // namespace bb
