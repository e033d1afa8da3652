#include "levelplay/NextActivate.h"

namespace bb {

void NextActivate::reflect(ClassBuilder<NextActivate>& c) {
    c.field("Target", &NextActivate::Target).field("LookAtObject", &NextActivate::LookAtObject);
}

}  // namespace bb
