// The level controller, third part: controls and HUD on and off, pause, the quest
// info panel, the task box, the notifier and the in-level panels.
#include "activities/Exercise.h"
#include "activities/MultipleChoice.h"
#include "activities/TouchObjects.h"
#include "ads/AdsFacade.h"
#include "core/script_helpers.h"
#include "core/shared_values.h"
#include "cutscenes/CutsceneManager.h"
#include "cutscenes/LevelCutScenes.h"
#include "levelplay/Fadeinout.h"
#include "levelplay/QuestManager.h"
#include "levelplay/QuestTable.h"
#include "levelplay/Quests.h"
#include "player/PlayerInputControllerC.h"
#include "player/dogsactive.h"
#include "platform/time.h"

namespace bb {

namespace {
void setCanvasEnabled(const Ref<Canvas>& c, bool on) {
    if (c) c->setEnabled(on);
}
// Fills the first Text found under owner. The box may be hidden at that moment: cutSceneRoutine
// writes questionBox after hideGUI has put it away, so inactive children are searched too.
void setChildText(const Ref<Image>& owner, const std::string& text) {
    if (!owner) return;
    if (Text* t = owner->gameObject().getComponentInChildren<Text>(true)) t->text = text;
}
}  // namespace

// ---- controls ----------------------------------------------------------------------------

void QuestManager::ControlsOff() {
    setCanvasEnabled(minimap, false);
    // A target's tag decides what a tap does, so the board and the table are switched off by
    // retagging, not by hiding them.
    setTagOf(WhiteBoard, "Nothing");
    setTagOf(Table, "Nothing");
    for (GameObject* g : {CFPP.get(), Joystick.get(), NotifyPanel.get(), Scorebar.get(), Healthbar.get(), Pause.get(),
                          info.get()})
        setShown(g, false);
    setShown(questionBox, false);
}

// Restores only part of what ControlsOff hides: CFPP, NotifyPanel and Scorebar stay as they are,
// and Healthbar is hidden here too.
void QuestManager::ControlsOn() {
    setCanvasEnabled(minimap, true);
    setTagOf(WhiteBoard, "MultipleChoice");
    setShown(Pause, true);
    setShown(info, true);
    setShown(Healthbar, false);
    // The row is chosen by levelno, not by questId as in the success code. A tap level gets
    // TouchObjects and neither joystick nor statement; other levels get both of these.
    if (questRow(levelno).controls == Controls::Taps) {
        if (auto* taps = getComponent<TouchObjects>()) taps->setEnabled(true);
        setShown(Joystick, false);
        setShown(questionBox, false);
    } else {
        setShown(Joystick, true);
        setShown(questionBox, true);
    }
}

// Also disables the components dogsactive handles, so showGUI is the counterpart; ControlsOn alone
// would leave them disabled.
void QuestManager::hideGUI() {
    ControlsOff();
    if (auto* reg = getComponent<dogsactive>()) reg->disableComponents();
}

void QuestManager::showGUI() {
    ControlsOn();
    if (auto* reg = getComponent<dogsactive>()) reg->enableComponents();
}

// ---- pause -------------------------------------------------------------------------------

void QuestManager::PauseMenu() {
    ControlsOff();
    if (questRow(levelno).pauseHidesBoardPoint)
        if (auto* scenes = getComponent<LevelCutScenes>()) setShown(scenes->WhiteBoardPoint, false);
    engine().time().setTimeScale(0);
    Play_ButtonClickSound();
    showWindow = true;
    // The cursor is never locked on the platforms we build for: nothing to unlock.
    if (AdsObj) AdsObj->RequestBanner();
    setShown(pauseWindow, true);
    Tips();
}

void QuestManager::Resume() {
    if (AdsObj) AdsObj->hidebannernative();
    setTagOf(Table, "Nothing");
    // Full speed is written outright, not the scale from before the pause: an earlier 0.001 would
    // come back as 1.
    engine().time().setTimeScale(1);
    showWindow = false;
    ControlsOn();
    setShown(pauseWindow, false);
}

void QuestManager::Tips() {
    if (PauseText) PauseText->text = "Touch the Objects to Perform actions";
}

// ---- quest info panel and task box ---------------------------------------------------------

void QuestManager::OpenInfoPanel() {
    if (AdsObj) AdsObj->RequestBanner();
    engine().time().setTimeScale(0);
    setTagOf(WhiteBoard, "Nothing");
    setTagOf(Table, "Nothing");
    Play_ButtonClickSound();
    ControlsOff();
    setShown(Pause, false);
    setShown(info, false);
    setShown(questInfoPanel, true);
    if (Quests* table = quests()) setChildText(questInfoPanel, table->getStatement());
}

void QuestManager::CloseInfoPanel() {
    if (AdsObj) AdsObj->hidebannernative();
    engine().time().setTimeScale(1);
    setTagOf(WhiteBoard, "Nothing");
    // ControlsOn does not touch the table's tag, so this value survives it and the table answers
    // taps again, whereas Resume leaves it at "Nothing".
    setTagOf(Table, "Table");
    ControlsOn();
    setShown(questInfoPanel, false);
}

// The statement goes to two places: the task box opened now, and questionBox, whose visibility is
// left to ControlsOn and the level's kind of controls.
void QuestManager::showInfoBox(const std::string& statement, int) {
    if (AdsObj) AdsObj->RequestBanner();
    setShown(infoBox, true);
    setChildText(infoBox, statement);
    setChildText(questionBox, statement);
}

void QuestManager::showOk() { startSequence(showOkRoutine()); }

// Holds the OK button back for two seconds; the task box itself is opened separately by
// showInfoBox.
Sequence QuestManager::showOkRoutine() {
    setShown(infoBoxOk, false);
    co_await wait(2.0f);
    setShown(infoBoxOk, true);
}

// ---- notifier ------------------------------------------------------------------------------

void QuestManager::NotifyPanelOff() { startSequence(notifyOffRoutine()); }

Sequence QuestManager::notifyOffRoutine() {
    co_await wait(2.0f);
    setShown(NotifyPanel, false);
    if (NotifyText) NotifyText->text.clear();
}

// ---- in-level panels ------------------------------------------------------------------------

void QuestManager::OnLevelSelection() { startSequence(openPanelAfterFade(false)); }
void QuestManager::MultipleChoiceStart() { startSequence(openPanelAfterFade(true)); }

// Serves both panels: true opens the quiz, false the level selection. The fade gets one second
// before anything appears. Both panels belong to canvas, so it is enabled along with the chosen
// one, and Question runs once the quiz panel has been switched on.
Sequence QuestManager::openPanelAfterFade(bool quiz) {
    if (auto* fade = getComponent<Fadeinout>()) fade->Enter();
    co_await wait(1.0f);
    setCanvasEnabled(canvas, true);
    setShown(quiz ? MultipleChoicePanel : LevelSelectionPanel, true);
    if (quiz)
        if (auto* mc = getComponent<MultipleChoice>()) mc->Question();
}

void QuestManager::PlayExerciseLevel() { startSequence(playExerciseRoutine()); }

Sequence QuestManager::playExerciseRoutine() {
    co_await wait(2.0f);
    if (auto* ex = getComponent<Exercise>()) ex->PlayExercise();
}

void QuestManager::showEat() {
    if (auto* pupil = findObjectOfType<PlayerInputControllerC>()) pupil->eats = true;
    setShown(Eat, true);
}

// Removes the picture only; the eats flag that showEat raised on the pupil stays set.
void QuestManager::hideEat() { setShown(Eat, false); }

void QuestManager::RateusPanel() { setShown(RateUSOnFailed, true); }
void QuestManager::ResumeRateusFailed() { setShown(RateUSOnFailed, false); }

void QuestManager::Play_ButtonClickSound() { playSound(ButtonSound, 0.7f); }

// ---- scripted-camera scene -------------------------------------------------------------------

void QuestManager::waitForCutScene(float sceneTime) { startSequence(cutSceneRoutine(sceneTime)); }

// Runs a scene of the given length and ends by opening the task box. Neither the HUD nor the
// player's tag is restored here, so showGUI has to be called separately.
Sequence QuestManager::cutSceneRoutine(float sceneTime) {
    // Kept in a local across the wait, so the models hidden afterwards are the ones shown, even if
    // levelno changes meanwhile.
    Ref<GameObject> models = entryAt(LevelModels, levelno, "QuestManager.LevelModels");
    setShown(models, true);
    if (GameObject* p = currentPlayer()) p->setTag("Nothing");
    if (CutSceneCam)
        if (auto* rig = CutSceneCam->getComponent<CutsceneManager>()) rig->StartCutscene(questId, sceneTime);
    hideGUI();
    co_await wait(sceneTime);
    setShown(models, false);
    if (Quests* table = quests()) showInfoBox(table->getStatement(), questId);
}

}  // namespace bb
