#include "activities/TouchObjects.h"

namespace bb {

void TouchObjects::reflect(ClassBuilder<TouchObjects>&) {}

}  // namespace bb
