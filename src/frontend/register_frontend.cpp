#include "frontend/CLProgress.h"
#include "frontend/watchvideo.h"

namespace bb {

void registerFrontendClasses() {
    auto& r = ClassRegistry::get();
    r.add<CLProgress>("CLProgress");
    r.add<watchvideo>("watchvideo");
}

}  // namespace bb
