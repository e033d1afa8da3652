#include "activities/ChemistryPracticle.h"

namespace bb {

void ChemistryPracticle::reflect(ClassBuilder<ChemistryPracticle>&) {}

}  // namespace bb
