/*
 * Exposes the hero reference as a field that scene data can name.
 */
#include "combat/FlameThrough.h"

namespace bb {

void FlameThrough::reflect(ClassBuilder<FlameThrough>& c) { c.field("Hero", &FlameThrough::Hero); }

}  // namespace bb
