/*
 * Small start-up scripts that work once, in start or awake: mushroom placement, an object kept
 * across scenes, and a cursor lock.
 */
#include "frontend/StarterSettings.h"

#include "platform/device/device.h"

namespace bb {

void StarterSettings::reflect(ClassBuilder<StarterSettings>& c) {
    c.field("Mushrooms", &StarterSettings::Mushrooms).field("FoodPoints", &StarterSettings::FoodPoints);
}

void StarterSettings::start() {
    GameObject* templ = Mushrooms.empty() ? nullptr : Mushrooms[0].get();
    GameObject* points = FoodPoints.get();
    if (!templ || !points) return;
    Transform& t = points->transform();
    // With fewer than seven children, each child gets one copy; later children beyond seven stay
    // empty.
    for (int i = 0; i < 7 && i < t.childCount(); ++i)
        instantiate(*templ, t.child(i)->position(), t.child(i)->rotation());
}

void DontDestroyOnloadC::awake() { engine().dontDestroyOnLoad(gameObject()); }

void LockMouseC::start() { setCursorLocked(engine(), true); }

}  // namespace bb
