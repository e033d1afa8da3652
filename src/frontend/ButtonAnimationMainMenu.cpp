/*
 * Stages the main menu's buttons in two steps. The start step hides the whole set, pops six of
 * them in and leaves Play to a timed call. Reset, Youtube and the exit canvas stay hidden, and a
 * separate operation later puts the social buttons back without the pop-in.
 */
#include "frontend/ButtonAnimationMainMenu.h"

#include "core/script_helpers.h"
#include "platform/ui/ui.h"

namespace bb {

void ButtonAnimationMainMenu::reflect(ClassBuilder<ButtonAnimationMainMenu>& c) {
    c.field("exitscreen", &ButtonAnimationMainMenu::exitscreen)
        .field("sound_touch", &ButtonAnimationMainMenu::sound_touch)
        .field("audio", &ButtonAnimationMainMenu::audio)
        .field("defaultClip", &ButtonAnimationMainMenu::defaultClip)
        .field("Playbutton", &ButtonAnimationMainMenu::Playbutton)
        .field("RateUsButton", &ButtonAnimationMainMenu::RateUsButton)
        .field("Exitbutton", &ButtonAnimationMainMenu::Exitbutton)
        .field("Resetbutton", &ButtonAnimationMainMenu::Resetbutton)
        .field("Twitterbutton", &ButtonAnimationMainMenu::Twitterbutton)
        .field("Morebutton", &ButtonAnimationMainMenu::Morebutton)
        .field("YoutubeButton", &ButtonAnimationMainMenu::YoutubeButton)
        .field("FacebookButton", &ButtonAnimationMainMenu::FacebookButton)
        .field("ShareButton", &ButtonAnimationMainMenu::ShareButton)
        .field("ExitCanvas", &ButtonAnimationMainMenu::ExitCanvas)
        .op("PlayShow", &ButtonAnimationMainMenu::PlayShow)
        .op("ResetShow", &ButtonAnimationMainMenu::ResetShow);
}

void ButtonAnimationMainMenu::start() {
    for (auto* b : {&Playbutton, &RateUsButton, &Exitbutton, &Resetbutton, &Twitterbutton, &Morebutton, &YoutubeButton,
                    &FacebookButton, &ShareButton, &ExitCanvas})
        setShown(*b, false);
    // Puts time back to normal speed, whatever scale was in force before this menu opened.
    engine().time().setTimeScale(1);
    // Scheduled by name: the string is the one reflect registers for the operation.
    invoke("PlayShow", 2.0f);
    // Replaces any source set through the field with the one on this object. Without one, audio
    // ends up empty and defaultClip keeps its earlier value.
    audio = getComponent<AudioSource>();
    if (audio) {
        audio->volume = 1;
        defaultClip = audio->clip;
    }
    setShown(Resetbutton, false);
    setShown(YoutubeButton, false);
    for (auto* b : {&Twitterbutton, &ShareButton, &FacebookButton, &Exitbutton, &RateUsButton, &Morebutton})
        if (GameObject* g = b->get()) popIn(*g);
}

void ButtonAnimationMainMenu::PlayShow() {
    if (GameObject* g = Playbutton.get()) popIn(*g);
}

// Leaves Play, Exit, RateUs and More as they are.
void ButtonAnimationMainMenu::ResetShow() {
    setShown(Resetbutton, false);
    setShown(YoutubeButton, false);
    setShown(Twitterbutton, true);
    setShown(ShareButton, true);
    setShown(FacebookButton, true);
}

}  // namespace bb
