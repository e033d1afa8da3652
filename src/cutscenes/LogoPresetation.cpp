/*
 * While execution is set, update raises counter and copies it into the image's fill. Once counter
 * reaches 1 the flag drops and a delayed call shows the main canvas and switches the logo's own
 * object off.
 */
#include "cutscenes/LogoPresetation.h"

#include "core/script_helpers.h"
#include "platform/ui/ui.h"

namespace bb {

void LogoPresetation::reflect(ClassBuilder<LogoPresetation>& c) {
    c.field("execution", &LogoPresetation::execution)
        .field("counter", &LogoPresetation::counter)
        .field("logoFiller", &LogoPresetation::logoFiller)
        .field("mainCanvas", &LogoPresetation::mainCanvas)
        .field("Exitscreen", &LogoPresetation::Exitscreen)
        .field("loadSceneAfter", &LogoPresetation::loadSceneAfter)
        .op("StartMainCanvas", &LogoPresetation::StartMainCanvas);
}

void LogoPresetation::update() {
    if (!execution) return;
    // Half a unit per second; with the default loadSceneAfter of 4 the canvas comes about 6 s
    // after the start.
    if (counter < 1) {
        counter += 0.5f * engine().time().deltaTime();
        if (GameObject* g = logoFiller.get())
            if (auto* img = g->getComponent<Image>()) img->fillAmount = counter;
    } else {
        // Cleared so that later frames return early and the call is queued once.
        execution = false;
        invoke("StartMainCanvas", loadSceneAfter);
    }
}

void LogoPresetation::StartMainCanvas() {
    setShown(mainCanvas, true);
    gameObject().setActive(false);
}

}  // namespace bb
