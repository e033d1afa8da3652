/*
 * Edits and reads the points of a line and hands them out in world space, with index checks
 * against the current count.
 */
#include "platform/render/line_renderer.h"

#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {

void LineRenderer::reflect(ClassBuilder<LineRenderer>& c) {
    c.field("positions", &LineRenderer::positions)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("shader", &LineRenderer::shader);
}

void LineRenderer::setPositionCount(int n) {
    // A negative count would become a huge size in the cast below.
    if (n < 0) n = 0;
    // Copied before the resize: points A, B with a count of 4 become A, B, B, B.
    Vec3 fill = positions.empty() ? Vec3(0, 0, 0) : positions.back();
    positions.resize(static_cast<size_t>(n), fill);
}

void LineRenderer::setPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) {
        logf("LineRenderer on \"{}\": position {} is outside 0..{}", gameObject().name(), index, positionCount() - 1);
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
    // Unlike setPosition, a bad index is answered with the origin and no log line.
    if (index < 0 || index >= positionCount()) return {0, 0, 0};
    return positions[static_cast<size_t>(index)];
}

std::vector<Vec3> LineRenderer::worldPoints() const {
    // Both branches return a copy, so callers may change the result freely.
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (Vec3 p : positions) out.push_back(transform().transformPoint(p));
    return out;
}

}  // namespace bb
