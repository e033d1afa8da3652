/*
 * Registers the ride's flag as a named field of the class.
 */
#include "cutscenes/BikeCutscene.h"

namespace bb {

void BikeCutscene::reflect(ClassBuilder<BikeCutscene>& c) { c.field("controlsoff", &BikeCutscene::controlsoff); }

}  // namespace bb
