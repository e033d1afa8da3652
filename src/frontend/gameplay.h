// The character showroom: four characters with stat bars; a locked one is bought with
// points or opened by a rewarded video; Play leads to the level map.
#pragma once
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/ui.h"

namespace bb {

class gameplay : public Behaviour {
public:
    std::vector<Ref<GameObject>> bikes;  // the four showroom models
    Ref<GameObject> cam;                 // the showroom camera
    Ref<GameObject> pos1, pos2, pos3, pos4;  // its spot for index 0 .. 3
    Ref<GameObject> prices;              // price panel, for a locked index
    Ref<Text> score;
    Ref<Text> carprice;
    Ref<GameObject> buycar, maincanvas, notEnoughscr, notavail;  // canvases
    Ref<GameObject> buy, play;           // buttons
    int purchasedcar1 = 0, purchasedcar2 = 0, purchasedcar3 = 0;
    AssetRef<AudioClip> sound_touch;
    Ref<AudioSource> audio;
    AssetRef<AudioClip> defaultClip;
    float speed = 0.1f;
    float startTime = 0, journeyLength = 0;
    int scorecount = 0;
    Ref<Image> HealthFiller, SpeedFiller, AttackFiller, DefenceFiller;
    Ref<GameObject> Lock;
    Ref<Text> PlayerLevel;
    int p = 0, q = 0;
    // The selected index lives in shared::count.

    static void reflect(ClassBuilder<gameplay>& c);
    void start() override;
    void update() override;

    void nextteam();
    void backteam();
    void bikeselect();
    void BUYCAR();
    void DNTBUYCAR();
    void OK();
    void OKfalsi();
    void buyflycar();
    void watchVideo();
    void ifVideoWatched();
    void ifVideoNotWatched();
    void playlevel();
    void Bikes0();
    void Bikes1();
    void Bikes2();

private:
    void click();
    void showLocked(int k);
    void showOwned();
    void showByFlag(int k, int flag);
    void refreshAfterBuying();
    void showBars(int row);  // the stat bars of the character in that row of the table
    void videoOutcome(bool watched, int index);
    Vec3 spot(int k) const;
};

}  // namespace bb
