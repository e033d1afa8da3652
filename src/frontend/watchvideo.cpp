/*
 * Turns the answer to a rewarded-video request into one of two outcomes, a skipped level or a load
 * of the Loading scene.
 */
#include "frontend/watchvideo.h"

#include "ads/VideoAdsManager.h"
#include "core/keys.h"
#include "levelplay/QuestManager.h"

namespace bb {

void watchvideo::reflect(ClassBuilder<watchvideo>& c) {
    c.field("levelname", &watchvideo::levelname)
        .field("completed", &watchvideo::completed)
        .op("ifVideoWatched", &watchvideo::ifVideoWatched)
        .op("ifVideoNotWatched", &watchvideo::ifVideoNotWatched)
        .op("watchVideo", &watchvideo::watchVideo);
}

// The controller is looked up on this same object; without one a watched video changes nothing
// here.
void watchvideo::ifVideoWatched() {
    if (auto* qm = getComponent<QuestManager>()) qm->SkipLevel();
}

void watchvideo::ifVideoNotWatched() { engine().loadScene(scenes::Loading); }

void watchvideo::watchVideo() {
    requestRewardedVideo(*this, [this](bool watched) {
        if (watched) ifVideoWatched();
        else ifVideoNotWatched();
    });
}

}  // namespace bb
