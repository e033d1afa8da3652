/*
 * Lists the light's fields for reflection and picks the one light that acts as the sun.
 */
#include "platform/render/light.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace bb {

void Light::reflect(ClassBuilder<Light>& c) {
    c.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance);
}

// A light replaces the best so far only when strictly brighter, so of two with equal intensity the
// first visited stays.
Light* Light::sun(const Engine& engine) {
    Light* best = nullptr;
    engine.forEachLoadedObject([&](GameObject* g) {
        for (Light* l : g->getComponents<Light>())
            if (l->isActiveAndEnabled() && (!best || l->intensity > best->intensity)) best = l;
    });
    return best;
}

}  // namespace bb
