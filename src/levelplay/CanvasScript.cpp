#include "levelplay/CanvasScript.h"

namespace bb {

void CanvasScript::reflect(ClassBuilder<CanvasScript>&) {}

}  // namespace bb
