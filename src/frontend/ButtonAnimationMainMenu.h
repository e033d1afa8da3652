// The menu buttons' entrance: all hidden, most shown at once, Play 2 s later.
#pragma once
#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class ButtonAnimationMainMenu : public Behaviour {
public:
    Ref<GameObject> exitscreen;  // not used
    AssetRef<AudioClip> sound_touch;
    Ref<AudioSource> audio;
    AssetRef<AudioClip> defaultClip;
    Ref<GameObject> Playbutton, RateUsButton, Exitbutton, Resetbutton, Twitterbutton, Morebutton, YoutubeButton,
        FacebookButton, ShareButton, ExitCanvas;

    static void reflect(ClassBuilder<ButtonAnimationMainMenu>& c);
    void start() override;

    void PlayShow();  // shows Play (scheduled 2 s after start)
    void ResetShow();
};

}  // namespace bb
