#include "activities/Running.h"

namespace bb {

void Running::reflect(ClassBuilder<Running>& c) { c.op("Setting", &Running::Setting); }

void Running::Setting() {}

}  // namespace bb
