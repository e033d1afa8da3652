/*
 * Advances the bar by elapsed time and, on a full reading, swaps the loading panel for the main
 * canvas and switches on the camera's animator.
 */
#include "frontend/LoadingOnMainMenu.h"

#include "core/script_helpers.h"
#include "platform/anim/animator.h"

namespace bb {

void LoadingOnMainMenu::reflect(ClassBuilder<LoadingOnMainMenu>& c) {
    c.field("loadobj", &LoadingOnMainMenu::loadobj)
        .field("loadingBarFiller", &LoadingOnMainMenu::loadingBarFiller)
        .field("MainCanvas", &LoadingOnMainMenu::MainCanvas)
        .field("Speed", &LoadingOnMainMenu::Speed)
        .field("MainCam", &LoadingOnMainMenu::MainCam);
}

void LoadingOnMainMenu::start() {
    if (loadingBarFiller) loadingBarFiller->fillAmount = 0;
}

void LoadingOnMainMenu::update() {
    // Without a bar nothing is timed, so the panels stay as they were.
    if (!loadingBarFiller) return;
    // At a Speed of 0.2, a frame of 0.02 s adds 0.004.
    loadingBarFiller->fillAmount += Speed * engine().time().deltaTime();
    if (loadingBarFiller->fillAmount == 1.0f) {
        setShown(loadobj, false);
        setShown(MainCanvas, true);
        if (GameObject* cam = MainCam.get())
            if (auto* anim = cam->getComponent<Animator>()) anim->setEnabled(true);
    }
}

}  // namespace bb
