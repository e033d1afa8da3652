/*
 * Applies two object lists in one call, with nothing remembered between calls.
 */
#include "levelplay/EnableDisableObjects.h"

#include "core/script_helpers.h"

namespace bb {

void EnableDisableObjects::reflect(ClassBuilder<EnableDisableObjects>& c) {
    c.field("EnableObjects", &EnableDisableObjects::EnableObjects)
        .field("DisableObjects", &EnableDisableObjects::DisableObjects)
        .op("Execute", &EnableDisableObjects::Execute);
}

void EnableDisableObjects::Execute() {
    for (auto& g : EnableObjects) setShown(g, true);
    // Hiding comes second, so an object named in both lists ends up hidden.
    for (auto& g : DisableObjects) setShown(g, false);
}

}  // namespace bb
