/*
 * Runs one timed sequence that loads the main menu; its Ref is tested after the wait because the
 * object may be gone by then.
 */
#include "cutscenes/VideoLogoC.h"

#include "core/keys.h"

namespace bb {

namespace {
Sequence openMenuAfter(Ref<VideoLogoC> self, float seconds) {
    co_await wait(seconds);
    if (self) self->engine().loadScene(scenes::MainMenu);
}
}  // namespace

void VideoLogoC::reflect(ClassBuilder<VideoLogoC>& c) { c.field("startGameAfterSec", &VideoLogoC::startGameAfterSec); }

void VideoLogoC::start() { startSequence(openMenuAfter(Ref<VideoLogoC>(this), startGameAfterSec)); }

}  // namespace bb
