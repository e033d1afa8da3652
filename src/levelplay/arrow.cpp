/*
 * Turns the object towards its target each frame; a destination, when set, replaces the target at
 * start.
 */
#include "levelplay/arrow.h"

namespace bb {

void arrow::reflect(ClassBuilder<arrow>& c) {
    c.field("destination", &arrow::destination).field("target", &arrow::target);
}

void arrow::start() {
    if (destination) target = &destination->transform();
}

void arrow::update() {
    if (target) transform().lookAt(target->position());
}

}  // namespace bb
