/*
 * Connects the main menu's buttons to scene changes, advertisements, web addresses and the reset
 * of saved progress. start restores normal time, sets landscape and hides the exit dialog; after
 * that the button methods do the work, with update watching the Android back key. Player1 and
 * Player2 leave their choice in shared::choice before loading the showroom, while progress passes
 * between scenes through the settings.
 */
#include "frontend/mainmenu.h"

#include "ads/AdsFacade.h"
#include "ads/VideoAdsManager.h"
#include "core/build_settings.h"
#include "core/keys.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "core/shared_values.h"
#include "platform/device/device.h"
#include "platform/input.h"
#include "platform/settings.h"

namespace bb {

void mainmenu::reflect(ClassBuilder<mainmenu>& c) {
    c.field("AdsObj", &mainmenu::AdsObj)
        .field("exitscreen", &mainmenu::exitscreen)
        .field("sound_touch", &mainmenu::sound_touch)
        .field("audio", &mainmenu::audio)
        .field("defaultClip", &mainmenu::defaultClip)
        .field("Playbutton", &mainmenu::Playbutton)
        .field("Twitterbutton", &mainmenu::Twitterbutton)
        .field("Morebutton", &mainmenu::Morebutton)
        .field("Resetbutton", &mainmenu::Resetbutton)
        .field("Exitbutton", &mainmenu::Exitbutton)
        .field("YoutubeButton", &mainmenu::YoutubeButton)
        .field("RateUsButton", &mainmenu::RateUsButton)
        .field("ExitCanvas", &mainmenu::ExitCanvas)
        .op("PlayLevel", &mainmenu::PlayLevel)
        .op("Player1", &mainmenu::Player1)
        .op("Player2", &mainmenu::Player2)
        .op("Reset", &mainmenu::Reset)
        .op("Exitscreen", &mainmenu::Exitscreen)
        .op("Exit", &mainmenu::Exit)
        .op("noexit", &mainmenu::noexit)
        .op("Rateus", &mainmenu::Rateus)
        .op("more", &mainmenu::more)
        .op("fb", &mainmenu::fb)
        .op("twitter", &mainmenu::twitter)
        .op("Play_ButtonClickSound", &mainmenu::Play_ButtonClickSound);
}

void mainmenu::start() {
    AdsObj = findObjectOfType<AdsFacade>();
    // Only a missing key is given 1, so a tutorial value stored by earlier play survives each
    // return to the menu.
    if (!engine().settings().hasKey(keys::Tutorial)) engine().settings().setInt(keys::Tutorial, 1);
    engine().time().setTimeScale(1);
    audio = getComponent<AudioSource>();
    if (audio) {
        audio->volume = 1;
        defaultClip = audio->clip;
    }
    setScreenOrientation(engine(), ScreenOrientation::LandscapeLeft);
    setShown(ExitCanvas, false);
}

void mainmenu::update() {
    // The key is read as held, so the dialog is shown again on every frame until it is released;
    // repeating this changes nothing.
    if (engine().input().platform() == Platform::Android && engine().input().getKey("escape")) setShown(ExitCanvas, true);
}

void mainmenu::Play_ButtonClickSound() { playOneShot(*this, sound_touch, 0.7f); }

void mainmenu::PlayLevel() {
    // The advertisement is requested before the scene change, and play goes on without it when
    // start found no AdsFacade.
    if (AdsObj) AdsObj->ShowSecondInterstitial();
    Play_ButtonClickSound();
    engine().loadScene(scenes::LevelMap);
}

void mainmenu::Player1() {
    Play_ButtonClickSound();
    // Set before the load, so the choice is already in place when the showroom's scripts start.
    shared::choice = 0;
    engine().loadScene(build::kShowroomScene);
}

void mainmenu::Player2() {
    Play_ButtonClickSound();
    shared::choice = 1;
    engine().loadScene(build::kShowroomScene);
}

// Resets exactly the values listed here; other settings, such as the accepted privacy notice,
// stay. The showroom copies its points and purchase flags in start, so it sees the reset when next
// opened.
void mainmenu::Reset() {
    Play_ButtonClickSound();
    engine().settings().setInt(keys::SavedQuest, 0);
    engine().settings().setInt(keys::Tutorial, 1);
    engine().settings().deleteKey(keys::FreeModeLock);
    for (int i = 0; i < 4; ++i) engine().settings().setInt(keys::Car[i], 0);
    engine().settings().setInt(keys::TotalScore, 0);
}

void mainmenu::Exitscreen() {
    Play_ButtonClickSound();
    // live may return null when no video manager exists; the exit dialog opens either way.
    if (auto* video = VideoAdsManager::live()) video->ShowVideoAd();
    setShown(ExitCanvas, true);
}

void mainmenu::Exit() {
    Play_ButtonClickSound();
    engine().requestQuit();
}

void mainmenu::noexit() {
    Play_ButtonClickSound();
    setShown(ExitCanvas, false);
}

void mainmenu::Rateus() {
    Play_ButtonClickSound();
    // The store link is a prefix that becomes a full address once the package name is appended, so
    // the order matters.
    openAddress(*this, std::string(build::kStoreDetailsLink) + build::kPackageName);
}

void mainmenu::more() {
    Play_ButtonClickSound();
    openAddress(*this, build::kMoreAppsUrl);
}

// The fb and twitter buttons play the click sound and open no address.
void mainmenu::fb() { Play_ButtonClickSound(); }
void mainmenu::twitter() { Play_ButtonClickSound(); }

}  // namespace bb
