/*
 * On waking, the component picks one of three states from ifVideo and the run-wide
 * shared::firstLaunch: the intro, the main menu, or the loading canvas. The intro is the only
 * state that starts a sequence, which brings up the loading canvas 8 s later.
 */
#include "cutscenes/PlayVideo.h"

#include "core/script_helpers.h"
#include "core/shared_values.h"
#include "platform/anim/animator.h"

namespace bb {

namespace {
void switchAnimator(const Ref<GameObject>& cam, bool on) {
    if (GameObject* g = cam.get())
        if (auto* anim = g->getComponent<Animator>()) anim->setEnabled(on);
}

// On the menu's object, not on the video: hiding the video must not end the wait.
Sequence afterIntro(Ref<PlayVideo> self) {
    co_await wait(8.0f);
    if (!self) co_return;
    setShown(self->MainCam, true);
    setShown(self->Video, false);
    setShown(self->LoadingCanvas, true);
}
}  // namespace

void PlayVideo::reflect(ClassBuilder<PlayVideo>& c) {
    c.field("mainCanvas", &PlayVideo::mainCanvas)
        .field("Exitscreen", &PlayVideo::Exitscreen)
        .field("MainCam", &PlayVideo::MainCam)
        .field("Video", &PlayVideo::Video)
        .field("LoadingCanvas", &PlayVideo::LoadingCanvas)
        .field("ifVideo", &PlayVideo::ifVideo);
}

void PlayVideo::awake() {
    if (ifVideo && shared::firstLaunch) {
        // Cleared at once, so the next awake in this run with ifVideo set takes the second branch.
        shared::firstLaunch = false;
        logf("first");
        switchAnimator(MainCam, false);
        setShown(Video, true);
        setShown(mainCanvas, false);
        setShown(Exitscreen, false);
        setShown(LoadingCanvas, false);
        setShown(MainCam, false);
        startSequence(afterIntro(Ref<PlayVideo>(this)));
    } else if (ifVideo) {
        logf("second");
        switchAnimator(MainCam, true);
        setShown(MainCam, true);
        setShown(Video, false);
        setShown(LoadingCanvas, false);
        setShown(mainCanvas, true);
        // Nothing is left to time here, unlike the first branch, whose wait runs on this object.
        gameObject().setActive(false);
    } else {
        // The same picture the first branch reaches after its wait; firstLaunch is left as it was.
        switchAnimator(MainCam, false);
        setShown(Video, false);
        setShown(mainCanvas, false);
        setShown(Exitscreen, false);
        setShown(LoadingCanvas, true);
        setShown(MainCam, true);
    }
}

}  // namespace bb
