#include "levelplay/arrow.h"

namespace bb {

void arrow::reflect(ClassBuilder<arrow>& c) {
    c.field("destination", &arrow::destination).field("target", &arrow::target);
}

}  // namespace bb
