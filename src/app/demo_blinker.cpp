/*
 * Exposes fields and an operation to reflection, and runs an endless sequence from start() that
 * waits, flips the lamp and counts. Press keeps a count of its own, apart from that sequence.
 */
#include "app/demo_blinker.h"

#include "app/demo_bell.h"
#include "platform/log.h"

namespace bb {

void DemoBlinker::reflect(ClassBuilder<DemoBlinker>& c) {
    c.field("lamp", &DemoBlinker::lamp)
        .field("period", &DemoBlinker::period)
        .field("blinks", &DemoBlinker::blinks)
        .field("presses", &DemoBlinker::presses)
        .op("Press", &DemoBlinker::Press);
}

void DemoBlinker::start() { startSequence(Blink()); }

Sequence DemoBlinker::Blink() {
    for (;;) {
        co_await wait(period);
        // Tested after each wait, as the lamp may have gone meanwhile; the sequence then ends for
        // good.
        if (!lamp) co_return;
        lamp->setActive(!lamp->activeSelf());
        ++blinks;
        logf("blink {}", blinks);
    }
}

void DemoBlinker::Press() {
    ++presses;
    logf("pressed {}", presses);
}

void registerDemoClasses() {
    ClassRegistry::get().add<DemoBlinker>("DemoBlinker");
    ClassRegistry::get().add<DemoBell>("DemoBell");
}

}  // namespace bb
