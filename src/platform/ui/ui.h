// Everything a script needs for the user interface: the components, the
// immediate-mode GUI, sprites and the UI module's queries.
#pragma once
#include "platform/ui/gui.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_module.h"
#include "platform/ui/widgets.h"

namespace bb {
// Registers the UI's component classes and the sprite loader (called from
// registerPlatformClasses).
void registerUiClasses();
}  // namespace bb
