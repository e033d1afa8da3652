/*
 * Handles the choice between career and free play. Start derives the free-play lock from the
 * settings, and the two play operations store the chosen mode before loading the next scene. A
 * watched video clears the lock on screen without touching the stored one.
 */
#include "frontend/Modes.h"

#include "ads/VideoAdsManager.h"
#include "core/build_settings.h"
#include "core/keys.h"
#include "core/script_helpers.h"
#include "platform/settings.h"

namespace bb {

void Modes::reflect(ClassBuilder<Modes>& c) {
    c.field("CnvFreeMode", &Modes::CnvFreeMode)
        .field("lockImage", &Modes::lockImage)
        .op("playCareerMode", &Modes::playCareerMode)
        .op("playFreeMode", &Modes::playFreeMode)
        .op("showCnvFreeMode", &Modes::showCnvFreeMode)
        .op("hideCnvFreeMode", &Modes::hideCnvFreeMode)
        .op("watchVideo", &Modes::watchVideo)
        .op("hideLocker", &Modes::hideLocker);
}

void Modes::start() {
    // Quest 9 unlocks free play, 8 does not. The result is stored as text, so it still holds if
    // Quest is lowered later.
    if (engine().settings().getInt(keys::Quest) > 8) engine().settings().setText(keys::FreeModeLock, "unlocked");
    const bool unlocked = engine().settings().hasText(keys::FreeModeLock) && engine().settings().getText(keys::FreeModeLock) == "unlocked";
    setShown(lockImage, !unlocked);
}

// Career goes by way of the showroom, while free play goes straight to loading; FreeMode, 0 or 1,
// tells them apart afterwards.
void Modes::playCareerMode() {
    engine().settings().setText(keys::Scene, "CutScene");
    engine().settings().setInt(keys::FreeMode, 0);
    logf("Career Mode");
    engine().loadScene(build::kShowroomScene);
}

void Modes::playFreeMode() {
    engine().settings().setText(keys::Scene, "CutScene");
    engine().settings().setInt(keys::FreeMode, 1);
    logf("Free Mode");
    engine().loadScene(scenes::Loading);
}

void Modes::showCnvFreeMode() { setShown(CnvFreeMode, true); }
void Modes::hideCnvFreeMode() { setShown(CnvFreeMode, false); }

void Modes::watchVideo() {
    // The menu's own watchvideo has no level controller to report to, so the
    // outcome comes here: free play for this visit, nothing stored.
    requestRewardedVideo(*this, [this](bool watched) {
        if (watched) hideLocker();
        else logf("free play stays locked: the video was not watched to the end");
    });
}

// Hides the offer and the lock picture only, so the next start shows the lock again unless the
// stored text says unlocked.
void Modes::hideLocker() {
    setShown(CnvFreeMode, false);
    setShown(lockImage, false);
}

}  // namespace bb
