#include "app/demo_bell.h"

#include "platform/log.h"

namespace bb {

void DemoBell::reflect(ClassBuilder<DemoBell>& c) {
    c.field("rings", &DemoBell::rings).field("gap", &DemoBell::gap).op("Ring", &DemoBell::Ring);
}

void DemoBell::Ring() {
    // A second Ring while the bell still rings starts it over.
    stopSequence(ringing_);
    ringing_ = startSequence(Strokes());
}

Sequence DemoBell::Strokes() {
    for (int i = 1; i <= rings; ++i) {
        logf("ding {}", i);
        if (i < rings) co_await wait(gap);
    }
    logLine("the bell is quiet");
}

}  // namespace bb
