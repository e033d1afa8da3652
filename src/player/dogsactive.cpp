/*
 * Shows the model selected by the shared count when the scene starts, and hides the joysticks on
 * request through a short sequence, so the caller does not wait for it.
 */
#include "player/dogsactive.h"

#include "core/script_helpers.h"
#include "core/shared_values.h"
#include "platform/time.h"

namespace bb {

void dogsactive::reflect(ClassBuilder<dogsactive>& c) {
    c.field("germanshepherds", &dogsactive::germanshepherds)
        .field("models", &dogsactive::models)
        .field("joysticks", &dogsactive::joysticks)
        .field("cams", &dogsactive::cams)
        .field("completed", &dogsactive::completed)
        .field("Joystick", &dogsactive::Joystick)
        .field("Player", &dogsactive::Player)
        .op("disableComponents", &dogsactive::disableComponents)
        .op("enableComponents", &dogsactive::enableComponents);
}

void dogsactive::start() {
    // Time scale belongs to the engine, not to this object, so a paused or slowed value would
    // otherwise carry on here.
    engine().time().setTimeScale(1);
    setShown(entryAt(models, shared::count, "dogsactive.models"), true);
}

void dogsactive::disableComponents() { startSequence(hideJoystickSoon()); }

void dogsactive::enableComponents() {}

Sequence dogsactive::hideJoystickSoon() {
    co_await wait(0.5f);
    setShown(joysticks, false);
}

}  // namespace bb
