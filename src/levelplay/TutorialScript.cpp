/*
 * Starts the shared walk-through and moves it on with each press of the box's button, storing at
 * the end that it is done.
 */
#include "levelplay/TutorialScript.h"

#include "core/keys.h"
#include "core/script_helpers.h"
#include "platform/settings.h"
#include "player/PlayerInputControllerC.h"

namespace bb {

void TutorialScript::reflect(ClassBuilder<TutorialScript>& c) {
    reflectShared(c);
    c.field("infoButton", &TutorialScript::infoButton)
        .field("TutorialBox", &TutorialScript::TutorialBox)
        .op("closeDialog", &TutorialScript::closeDialog);
}

void TutorialScript::update() {
    if (startWhenAsked()) setShown(TutorialBox, false);
}

void TutorialScript::closeDialog() {
    PlayerInputControllerC* steps = counter();
    if (!steps) return;
    // The counter starts at 1, so the first press gives 2 and starts the minimap step. Press 4
    // also closes the notifier opened by step 3, and 8 ends the tutorial.
    const int progress = ++steps->tutorialprogress;
    if (progress >= 2 && progress <= 7) {
        Run();
        if (progress == 4) playClipOnOrBelow(objectOf(notifier.get()), "Notifier_Close");
        startStep(progress);
    } else if (progress == 8) {
        Run();
        engine().settings().setText(keys::TutorialAccess, "false");
        steps->tutorial = false;
    } else if (progress > 9) {
        Run();
    }
}

}  // namespace bb
