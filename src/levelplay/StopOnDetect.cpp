/*
 * Reflects a marker class that has no fields to expose.
 */
#include "levelplay/StopOnDetect.h"

namespace bb {

void StopOnDetect::reflect(ClassBuilder<StopOnDetect>&) {}

}  // namespace bb
