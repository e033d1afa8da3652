/*
 * Drives a full-screen image through alpha tweens, either singly or as one timed sequence that
 * Enter() and Exit() both start.
 */
#include "levelplay/Fadeinout.h"

#include "core/script_helpers.h"

namespace bb {

void Fadeinout::reflect(ClassBuilder<Fadeinout>& c) {
    c.field("WhiteScreen", &Fadeinout::WhiteScreen)
        .op("Enter", &Fadeinout::Enter)
        .op("Exit", &Fadeinout::Exit)
        .op("Fadein", &Fadeinout::Fadein)
        .op("FadeOut", &Fadeinout::FadeOut);
}

void Fadeinout::start() { setShown(WhiteScreen, false); }

void Fadeinout::Enter() { startSequence(fadeInAndOut()); }
void Fadeinout::Exit() { startSequence(fadeInAndOut()); }

void Fadeinout::Fadein() {
    if (!WhiteScreen) return;
    setShown(WhiteScreen, true);
    WhiteScreen->raycastTarget = true;
    // Set to clear first, so the tween to 1 starts from nothing whatever alpha the last fade left.
    WhiteScreen->setAlpha(0);
    WhiteScreen->crossFadeAlpha(1, 1.0f, false);
}

void Fadeinout::FadeOut() {
    if (!WhiteScreen) return;
    // What the fade uncovers (a task's button) can be seen, so it can be tapped.
    WhiteScreen->raycastTarget = false;
    WhiteScreen->crossFadeAlpha(0, 1.0f, true);
}

Sequence Fadeinout::fadeInAndOut() {
    Fadein();
    co_await wait(1.0f);
    FadeOut();
    // The tween runs beside this sequence, so hiding the screen without this wait would cut the
    // fade-out short.
    co_await wait(1.0f);
    setShown(WhiteScreen, false);
}

}  // namespace bb
