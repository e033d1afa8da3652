#include "platform/reflect.h"

namespace bb {

// The classes every scene has: the transform is written in scene files through
// "position", "rotation" and "scale" of the object, and is registered so that
// references to it ("a Transform field") resolve like any other component.
void registerCoreClasses() {
    ClassRegistry::get().add<Transform>("Transform");
}

}  // namespace bb
