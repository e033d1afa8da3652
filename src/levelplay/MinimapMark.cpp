/*
 * Holds a map mark over its target by copying the target's x and z each frame while keeping the
 * mark's own height.
 */
#include "levelplay/MinimapMark.h"

#include "platform/log.h"

namespace bb {

void MinimapMark::reflect(ClassBuilder<MinimapMark>& c) { c.field("target", &MinimapMark::target); }

void MinimapMark::start() {
    if (!target) logLine("Please give a target to minimap mark script");
}

void MinimapMark::update() {
    if (!target) return;
    const Vec3 to = target->transform().position();
    const Vec3 own = transform().position();
    transform().setPosition({to.x, own.y, to.z});
}

}  // namespace bb
