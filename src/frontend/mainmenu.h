// The main menu's buttons: play, the player sides, reset, quit, rate and more.
#pragma once
#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class AdsFacade;

class mainmenu : public Behaviour {
public:
    Ref<AdsFacade> AdsObj;            // found at start
    Ref<GameObject> exitscreen;       // not used
    AssetRef<AudioClip> sound_touch;  // button click
    Ref<AudioSource> audio;           // own source, taken at start
    AssetRef<AudioClip> defaultClip;  // its clip, taken at start
    Ref<GameObject> Playbutton, Twitterbutton, Morebutton, Resetbutton, Exitbutton, YoutubeButton, RateUsButton;
    Ref<GameObject> ExitCanvas;       // asks whether to quit
    // The player side lives in shared::choice.

    static void reflect(ClassBuilder<mainmenu>& c);
    void start() override;
    void update() override;

    void PlayLevel();
    void Player1();
    void Player2();
    void Reset();
    void Exitscreen();
    void Exit();
    void noexit();
    void Rateus();
    void more();
    void fb();
    void twitter();
    void Play_ButtonClickSound();
};

}  // namespace bb
