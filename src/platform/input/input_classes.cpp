/*
 * Adds the touch control classes to the class registry under their string names.
 */
#include "platform/input/touch_controls.h"
#include "platform/reflect.h"

namespace bb {

void registerInputClasses() {
    auto& r = ClassRegistry::get();
    r.add<TouchControls>("TouchControls");
    r.add<VirtualJoystick>("VirtualJoystick");
}

}  // namespace bb
