// The level controller, second half: the per-frame watch, the timer, success and
// game over, the stored progress on the way out, and the score.
#include <cmath>

#include <fmt/format.h>

#include "ads/AdsFacade.h"
#include "ads/BannerAdsManager.h"
#include "ads/VideoAdsManager.h"
#include "core/build_settings.h"
#include "core/keys.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "core/shared_values.h"
#include "frontend/CLProgress.h"
#include "levelplay/LevelProgress.h"
#include "levelplay/QuestManager.h"
#include "levelplay/QuestTable.h"
#include "platform/input.h"
#include "platform/kit/character_status.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace bb {

namespace {

// At least two digits, the sign in front: -1 is "-01".
std::string twoDigits(int v) {
    const long long magnitude = v < 0 ? -static_cast<long long>(v) : v;
    return fmt::format("{}{:02d}", v < 0 ? "-" : "", magnitude);
}

// Nearest whole number, halves to the even one (59.5 gives 60, 58.5 gives 58).
float roundHalfEven(float x) {
    float r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5f) r = 2.0f * std::round(x / 2.0f);
    return r;
}

}  // namespace

// ---- per-frame watch --------------------------------------------------------------------

void QuestManager::update() {
    if (KeepTimming) Timeleft -= engine().time().deltaTime();
    UpdateLevelTimer(Timeleft);
    if (Timeleft <= 0 && Gameover) {
        logLine("GameOver");
        KeepTimming = false;
        Gameover = false;
        Timeleft = 0;
        GameOver();
    }

    const bool keyL = engine().input().getKeyDown("l");
    if (keyL) counter = 0;
    if (!startQuest) return;
    for (int a : Amount)
        if (a == 0) ++counter;
    if (keyL) {
        startQuest = true;
        counter = static_cast<int>(Amount.size());
    }
    // Only a quest of the table is won; an id past it has completed the game.
    if (counter == static_cast<int>(Amount.size()) && questRow(questId).quest >= 0) {
        startQuest = false;
        if (outcome_ == Outcome::Lost) {
            logLateWin();
        } else if (outcome_ == Outcome::Open) {
            if (questId == 1) logLine("ok");
            questSuccessfull();
        }
    }
    counter = 0;
}

// ---- timer ------------------------------------------------------------------------------

std::string QuestManager::timerText(float totalSeconds) {
    // Scene data can hold anything: keep the arithmetic in range of an int.
    if (!std::isfinite(totalSeconds)) totalSeconds = 0;
    totalSeconds = std::fmax(-5.9e6f, std::fmin(5.9e6f, totalSeconds));
    int minutes = static_cast<int>(std::floor(totalSeconds / 60.0f));
    int seconds = static_cast<int>(roundHalfEven(std::fmod(totalSeconds, 60.0f)));
    if (seconds == 60) {
        seconds = 0;
        ++minutes;
    }
    return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void QuestManager::UpdateLevelTimer(float totalSeconds) {
    if (TimerText) TimerText->text = timerText(totalSeconds);
}

// ---- success ----------------------------------------------------------------------------

// A lost level may hear of completed targets many times (each report, key L, a late
// success call); saying so once per set-up keeps the log readable.
void QuestManager::logLateWin() {
    if (lateWinLogged_) return;
    lateWinLogged_ = true;
    logLine("the level is already lost: its completed targets do not win it");
}

void QuestManager::questSuccessfull() {
    if (outcome_ == Outcome::Lost) {
        logLateWin();
        return;
    }
    outcome_ = Outcome::Won;
    KeepTimming = false;
    startSequence(QuestSuccessRoutine());
    disableArrow();
}

Sequence QuestManager::QuestSuccessRoutine() {
    co_await wait(2.0f);
    if (celebration) {
        playSound(successSound, 0.8f);
        co_await wait(2.0f);
    }
    showSuccessBox();
}

void QuestManager::showSuccessBox() {
    ControlsOff();
    if (questRow(questId).rateBox) {
        setShown(rateBox, true);
    } else {
        if (AdsObj) AdsObj->RequestBanner();
        setShown(successBox, true);
    }
    engine().time().setTimeScale(0.001f);
}

void QuestManager::hideSuccessStartNext() {
    if (AdsObj) AdsObj->hidebannernative();
    engine().time().setTimeScale(1);
    nextlevelads();
    setShown(successBox, false);
    setShown(rateBox, false);
    startNext();
}

void QuestManager::HomeSuccess() {
    if (AdsObj) AdsObj->hidebannernative();
    shared::skipvalue = 0;
    leaveWithProgress(scenes::MainMenu);
}

void QuestManager::RateUs() {
    if (AdsObj) AdsObj->hidebannernative();
    openAddress(*this, std::string(build::kStoreDetailsLink) + build::kPackageName);
    setShown(rateBox, false);
    startNext();
    engine().time().setTimeScale(1);
}

void QuestManager::nextlevelads() {
    switch (questRow(questId).ad) {
        case SuccessAd::Video:
            if (auto* video = findObjectOfType<VideoAdsManager>()) video->ShowVideoAd();
            break;
        case SuccessAd::Interstitial:
            if (auto* banner = findObjectOfType<BannerAdsManager>()) banner->ShowInterstitial();
            break;
        case SuccessAd::SecondInterstitial:
            if (AdsObj) AdsObj->ShowSecondInterstitial();
            break;
        case SuccessAd::None:
            break;
    }
}

void QuestManager::startNext() {
    shared::skipvalue = 0;
    questProgression();
}

void QuestManager::SkipLevel() {
    // The level map must not open with the world slowed behind the skip offer.
    engine().time().setTimeScale(1);
    shared::skipvalue = 0;
    questProgression();
}

void QuestManager::questProgression() { leaveWithProgress(scenes::LevelMap); }

void QuestManager::leaveWithProgress(const char* scene) {
    for (auto& ref : animals) {
        GameObject* widget = ref.get();
        if (!widget) continue;
        widget->setActive(false);
        if (Text* t = widget->getComponentInChildren<Text>(true)) t->text.clear();
    }
    pivotPoint = kPivotStart;
    // The success panel's buttons all lead here: once one has stored the won level,
    // another press (or a second try after a refused load) only leaves.
    if (!progressStored_) {
        if (auto* progress = getComponent<CLProgress>()) progress->updateLevel(keys::Quest, questId);
        questId = nextLevel(questId);
        engine().settings().setInt(keys::Quest, questId);
        progressStored_ = true;
    }
    engine().loadScene(scene);
}

// ---- game over --------------------------------------------------------------------------

void QuestManager::GameOver() {
    if (outcome_ == Outcome::Won) {
        logLine("GameOver ignored: the level is already won");
        return;
    }
    outcome_ = Outcome::Lost;
    logLine("Gameover");
    death = true;
    ControlsOff();
    playSound(failureSound, 1.0f);
    Tips();
    startSequence(EndCutsceneOver());
}

Sequence QuestManager::EndCutsceneOver() {
    co_await nextFrame();
    if (shared::skipvalue == 0) {
        invoke("showGameOver", 3.0f);
        ++shared::skipvalue;
    } else {
        invoke("SkipGameOver", 3.0f);
    }
}

void QuestManager::showGameOver() {
    engine().time().setTimeScale(0.001f);
    if (AdsObj) AdsObj->RequestBanner();
    setShown(gameOver, true);
    setShown(Joystick, false);
}

void QuestManager::SkipGameOver() {
    engine().time().setTimeScale(0.001f);
    setShown(SkipWindow, true);
}

void QuestManager::SkipNo() {
    setShown(SkipWindow, false);
    setShown(gameOver, true);
}

void QuestManager::Restart() {
    if (AdsObj) {
        AdsObj->hidebannernative();
        AdsObj->ShowSecondInterstitial();
    }
    engine().settings().setText(keys::Scene, scenes::Level);
    // The pupil goes only when the load is accepted: a refused one leaves a level
    // the child can still play or leave.
    if (!engine().loadScene(scenes::Loading)) return;
    if (GameObject* p = currentListPlayer()) destroy(*p);
}

void QuestManager::Home() {
    if (AdsObj) AdsObj->hidebannernative();
    shared::skipvalue = 0;
    engine().settings().setInt(keys::Quest, questId);
    engine().loadScene(scenes::MainMenu);
}

void QuestManager::Revive() {
    GameObject* p = currentPlayer();
    CharacterStatus* status = p ? p->getComponent<CharacterStatus>() : playerStatus.get();
    if (status) status->revive();
    setShown(gameOver, false);
}

void QuestManager::WaitForGameOver() { startSequence(waitForGameOverRoutine()); }

Sequence QuestManager::waitForGameOverRoutine() {
    co_await nextFrame();
    if (gameOverPanel) playAnimationClip(objectOf(gameOverPanel.get()), "GameOver_Close");
    co_await wait(1.0f);
    engine().loadScene(scenes::Level);
}

// ---- score and delayed advertisements ------------------------------------------------------

void QuestManager::ShowScore() {
    if (ScoreText) ScoreText->text = std::to_string(TotalScore);
}

void QuestManager::UpdateScore(int scr) {
    TotalScore += scr;
    ScorePoints = TotalScore;
    ShowScore();
}

void QuestManager::Add1() { startSequence(delayedAd(1)); }
void QuestManager::Add2() { startSequence(delayedAd(2)); }
void QuestManager::Add3() { startSequence(delayedAd(3)); }
void QuestManager::Add4() { startSequence(delayedAd(4)); }
void QuestManager::Add5() { startSequence(delayedAd(5)); }

Sequence QuestManager::delayedAd(int which) {
    co_await wait(1.5f);
    if (which == 1 || which == 4) {
        if (auto* video = findObjectOfType<VideoAdsManager>()) video->ShowVideoAd();
    } else if (which == 2) {
        if (auto* banner = findObjectOfType<BannerAdsManager>()) banner->ShowInterstitial();
    } else if (AdsObj) {
        AdsObj->ShowSecondInterstitial();
    }
}

void QuestManager::playSound(const AssetRef<AudioClip>& clip, float volume) { playOneShot(*this, clip, volume); }

}  // namespace bb
