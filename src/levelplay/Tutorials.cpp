#include "levelplay/Tutorials.h"

namespace bb {

void Tutorials::reflect(ClassBuilder<Tutorials>&) {}

}  // namespace bb
