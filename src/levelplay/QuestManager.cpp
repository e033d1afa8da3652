/*
 * Sets up the stored quest in the level scene, keeps count of its targets and starts play when the
 * task box is confirmed. start collects the scene's scripts and hands the quest number to
 * getQuest, which places the character, applies the quest's table row and copies targets and
 * amounts from Quests. Reports of kills, arrivals and consumed items all end in countDown, which
 * lowers the amount and rewrites the widget's text. Startok then runs the row's task steps and
 * tags the character. The current character and arrow are picked by shared::count, not by the
 * quest number.
 */
#include "levelplay/QuestManager.h"

#include "activities/Exercise.h"
#include "activities/MultipleChoice.h"
#include "activities/Running.h"
#include "ads/AdsFacade.h"
#include "ads/BannerAdsManager.h"
#include "core/keys.h"
#include "core/script_helpers.h"
#include "core/shared_values.h"
#include "cutscenes/LevelCutScenes.h"
#include "levelplay/CanvasScript.h"
#include "levelplay/Quests.h"
#include "levelplay/QuestProgress.h"
#include "levelplay/QuestTable.h"
#include "levelplay/VehicleSuccess.h"
#include "levelplay/arrow.h"
#include "core/script_effects.h"
#include "platform/kit/character_status.h"
#include "player/PlayerInputControllerC.h"
#include "player/VehicleCamera.h"
#include "player/dogsactive.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace bb {

namespace {
constexpr float kWidgetStep = 87.36f;   // vertical distance between two target widgets
}  // namespace

void QuestManager::reflect(ClassBuilder<QuestManager>& c) {
    // Starts before every other script of the level: they copy what it sets up.
    c.order(-100);
    c.field("questId", &QuestManager::questId)
        .field("levelno", &QuestManager::levelno)
        .field("target", &QuestManager::target)
        .field("Amount", &QuestManager::Amount)
        .field("startQuest", &QuestManager::startQuest)
        .field("counter", &QuestManager::counter)
        .field("celebration", &QuestManager::celebration)
        .field("animals", &QuestManager::animals)
        .field("panel", &QuestManager::panel)
        .field("pivotPoint", &QuestManager::pivotPoint)
        .field("pivot", &QuestManager::pivot)
        .field("ZoneEnimies", &QuestManager::ZoneEnimies)
        .field("zonePositions", &QuestManager::zonePositions)
        .field("players", &QuestManager::players)
        .field("playerList", &QuestManager::playerList)
        .field("arrow", &QuestManager::arrow)
        .field("LevelCutSceneModels", &QuestManager::LevelCutSceneModels)
        .field("LevelModels", &QuestManager::LevelModels)
        .field("Bag", &QuestManager::Bag)
        .field("Front", &QuestManager::Front)
        .field("School", &QuestManager::School)
        .field("ChemistryClass", &QuestManager::ChemistryClass)
        .field("MultipleChioceClass", &QuestManager::MultipleChioceClass)
        .field("OutSide", &QuestManager::OutSide)
        .field("WhiteBoard", &QuestManager::WhiteBoard)
        .field("Table", &QuestManager::Table)
        .field("MiniMap", &QuestManager::MiniMap)
        .field("Joystick", &QuestManager::Joystick)
        .field("MainCam", &QuestManager::MainCam)
        .field("CutSceneCam", &QuestManager::CutSceneCam)
        .field("DirectionLight", &QuestManager::DirectionLight)
        .field("destinations", &QuestManager::destinations)
        .field("count", &QuestManager::count)
        .field("Timeleft", &QuestManager::Timeleft)
        .field("KeepTimming", &QuestManager::KeepTimming)
        .field("Gameover", &QuestManager::Gameover)
        .field("TimerText", &QuestManager::TimerText)
        .field("successSound", &QuestManager::successSound)
        .field("failureSound", &QuestManager::failureSound)
        .field("successBox", &QuestManager::successBox)
        .field("rateBox", &QuestManager::rateBox)
        .field("gameOver", &QuestManager::gameOver)
        .field("SkipWindow", &QuestManager::SkipWindow)
        .field("gameOverPanel", &QuestManager::gameOverPanel)
        .field("TotalScore", &QuestManager::TotalScore)
        .field("ScorePoints", &QuestManager::ScorePoints)
        .field("ScoreText", &QuestManager::ScoreText)
        .field("celebrate", &QuestManager::celebrate)
        .field("death", &QuestManager::death)
        .field("lastQuest", &QuestManager::lastQuest)
        .field("carMission", &QuestManager::carMission)
        .field("time", &QuestManager::time)
        .field("startok", &QuestManager::startok)
        .field("timeDeath", &QuestManager::timeDeath)
        .field("minimap", &QuestManager::minimap)
        .field("CFPP", &QuestManager::CFPP)
        .field("Scorebar", &QuestManager::Scorebar)
        .field("Healthbar", &QuestManager::Healthbar)
        .field("Pause", &QuestManager::Pause)
        .field("info", &QuestManager::info)
        .field("questionBox", &QuestManager::questionBox)
        .field("infoBox", &QuestManager::infoBox)
        .field("infoBoxOk", &QuestManager::infoBoxOk)
        .field("questInfoPanel", &QuestManager::questInfoPanel)
        .field("pauseWindow", &QuestManager::pauseWindow)
        .field("PauseText", &QuestManager::PauseText)
        .field("NotifyPanel", &QuestManager::NotifyPanel)
        .field("NotifyText", &QuestManager::NotifyText)
        .field("Eat", &QuestManager::Eat)
        .field("RateUSOnFailed", &QuestManager::RateUSOnFailed)
        .field("canvas", &QuestManager::canvas)
        .field("LevelSelectionPanel", &QuestManager::LevelSelectionPanel)
        .field("MultipleChoicePanel", &QuestManager::MultipleChoicePanel)
        .field("ButtonSound", &QuestManager::ButtonSound)
        .field("showWindow", &QuestManager::showWindow)
        .field("AdsObj", &QuestManager::AdsObj)
        .field("canvasScript", &QuestManager::canvasScript)
        .field("questProgress", &QuestManager::questProgress)
        .field("qp", &QuestManager::qp)
        .field("VehSuccess", &QuestManager::VehSuccess)
        .field("playerClass", &QuestManager::playerClass)
        .field("playerStatus", &QuestManager::playerStatus);
    // Set-up and targets
    c.op("getQuest", &QuestManager::getQuest)
        .op("setQuestID", &QuestManager::setQuestID)
        .op("targetKilled", &QuestManager::targetKilled)
        .op("reached", &QuestManager::reached)
        .op("consumed", &QuestManager::consumed)
        .op("Startok", &QuestManager::Startok)
        .op("showTargets", &QuestManager::showTargets)
        .op("setPanel", &QuestManager::setPanel)
        .op("setPivot", &QuestManager::setPivot)
        .op("disableEnemies", &QuestManager::disableEnemies)
        .op("activatingEnemies", &QuestManager::activatingEnemies)
        .op("settingPositions", &QuestManager::settingPositions)
        .op("disableArrow", &QuestManager::disableArrow)
        .op("MainCamOn", &QuestManager::MainCamOn);
    // Outcome
    c.op("UpdateLevelTimer", &QuestManager::UpdateLevelTimer)
        .op("questSuccessfull", &QuestManager::questSuccessfull)
        .op("showSuccessBox", &QuestManager::showSuccessBox)
        .op("hideSuccessStartNext", &QuestManager::hideSuccessStartNext)
        .op("HomeSuccess", &QuestManager::HomeSuccess)
        .op("RateUs", &QuestManager::RateUs)
        .op("nextlevelads", &QuestManager::nextlevelads)
        .op("startNext", &QuestManager::startNext)
        .op("SkipLevel", &QuestManager::SkipLevel)
        .op("questProgression", &QuestManager::questProgression)
        .op("GameOver", &QuestManager::GameOver)
        .op("showGameOver", &QuestManager::showGameOver)
        .op("SkipGameOver", &QuestManager::SkipGameOver)
        .op("SkipNo", &QuestManager::SkipNo)
        .op("Restart", &QuestManager::Restart)
        .op("Home", &QuestManager::Home)
        .op("Revive", &QuestManager::Revive)
        .op("WaitForGameOver", &QuestManager::WaitForGameOver)
        .op("ShowScore", &QuestManager::ShowScore)
        .op("UpdateScore", &QuestManager::UpdateScore)
        .op("Add1", &QuestManager::Add1)
        .op("Add2", &QuestManager::Add2)
        .op("Add3", &QuestManager::Add3)
        .op("Add4", &QuestManager::Add4)
        .op("Add5", &QuestManager::Add5);
    // HUD
    c.op("ControlsOff", &QuestManager::ControlsOff)
        .op("ControlsOn", &QuestManager::ControlsOn)
        .op("hideGUI", &QuestManager::hideGUI)
        .op("showGUI", &QuestManager::showGUI)
        .op("PauseMenu", &QuestManager::PauseMenu)
        .op("Resume", &QuestManager::Resume)
        .op("Tips", &QuestManager::Tips)
        .op("OpenInfoPanel", &QuestManager::OpenInfoPanel)
        .op("CloseInfoPanel", &QuestManager::CloseInfoPanel)
        .op("showOk", &QuestManager::showOk)
        .op("NotifyPanelOff", &QuestManager::NotifyPanelOff)
        .op("OnLevelSelection", &QuestManager::OnLevelSelection)
        .op("MultipleChoiceStart", &QuestManager::MultipleChoiceStart)
        .op("PlayExerciseLevel", &QuestManager::PlayExerciseLevel)
        .op("showEat", &QuestManager::showEat)
        .op("hideEat", &QuestManager::hideEat)
        .op("RateusPanel", &QuestManager::RateusPanel)
        .op("ResumeRateusFailed", &QuestManager::ResumeRateusFailed)
        .op("Play_ButtonClickSound", &QuestManager::Play_ButtonClickSound)
        .op("waitForCutScene", &QuestManager::waitForCutScene);
}

// ---- start of the level scene ------------------------------------------------------

void QuestManager::start() {
    AdsObj = findObjectOfType<AdsFacade>();

    // The table loses its tag here and gets "Table" back in Startok, for a row whose task begins
    // with a tap on it.
    setTagOf(WhiteBoard, "Nothing");
    setTagOf(Table, "Nothing");
    setShown(Bag, false);
    // Every set of models goes off first; getQuest, called at the end, turns on the one set its
    // row names, so this must stay ahead of it.
    for (auto& m : LevelCutSceneModels) setShown(m, false);
    setShown(NotifyPanel, false);

    Timeleft = 120;
    Gameover = true;
    for (auto& z : ZoneEnimies) setShown(z, false);

    // Loaded before ShowScore is called, so that the stored total is already in place.
    TotalScore = engine().settings().getInt(keys::TotalScore);
    ShowScore();

    // The window is landscape on every target we build for; nothing to turn.
    celebrate = false;
    death = false;
    setShown(CutSceneCam, false);

    canvasScript = findObjectOfType<CanvasScript>();
    questProgress = findObjectOfType<QuestProgress>();
    // Both fields refer to the same QuestProgress.
    qp = questProgress;
    VehSuccess = findObjectOfType<VehicleSuccess>();
    playerStatus = findObjectOfType<CharacterStatus>();
    playerClass = findObjectOfType<PlayerInputControllerC>();
    lastQuest = false;
    setShown(gameOver, false);

    // A negative number would be used as a list index further on. Only the local copy is
    // corrected: a stored -1 sets up quest 0, and the setting is not rewritten here.
    int stored = engine().settings().getInt(keys::Quest);
    if (stored < 0) {
        logf("stored Quest {} is below 0: quest 0 is set up", stored);
        stored = 0;
    }
    getQuest(stored);
    logf("questId:={}", questId);
}

// ---- quest set-up ----------------------------------------------------------------------

void QuestManager::getQuest(int id) {
    // Set before anything else, because runLevelBranch reads questId rather than taking the number
    // as an argument.
    questId = id;
    Quests* table = quests();
    // The result only decides the ending below. The zones, the character's place and the table row
    // are applied either way, so a number without a quest still gets its scene.
    const bool exists = table && table->setQuest(questId);
    // A newly set up quest starts with no outcome, whatever the one before ended with.
    outcome_ = Outcome::Open;
    lateWinLogged_ = false;

    // The order matters: disableEnemies hides every zone, so running it after activatingEnemies
    // would hide the zone just shown.
    disableEnemies();
    activatingEnemies(questId);
    settingPositions(questId);
    if (auto* cam = MainCam.get() ? MainCam->getComponent<VehicleCamera>() : nullptr) {
        cam->distance = 4.5f;
        cam->height = 2.0f;
        cam->Angle = 16.5f;
    }
    runLevelBranch();

    // The targets are copied into this controller only for a quest that exists; otherwise target
    // and Amount keep their earlier contents and the closing messages run instead.
    if (exists) {
        startQuest = true;
        target = table->getQuestTarget();
        Amount = table->getQuestTargetAmount();
        showTargets();
        return;
    }
    logLine("No further quests are added !");
    if (gameOverPanel) {
        if (Text* t = gameOverPanel->gameObject().getComponentInChildren<Text>(true)) t->text = "Game Completed !";
        playAnimationClip(objectOf(gameOverPanel.get()), "GameOver_Open");
    }
    startSequence(gameCompleted());
}

// Runs on from the opening of the game-over panel in getQuest: the text changes after 3 seconds,
// the closing clip starts after 5 and the routine ends after 7. The panel is tested again after
// each wait before it is used, since it may have gone by then.
Sequence QuestManager::gameCompleted() {
    co_await wait(3.0f);
    setShown(panel, false);
    if (gameOverPanel)
        if (Text* t = gameOverPanel->gameObject().getComponentInChildren<Text>(true)) t->text = "FROM NOW, ROBOT RULES !";
    co_await wait(2.0f);
    if (gameOverPanel) playAnimationClip(objectOf(gameOverPanel.get()), "GameOver_Close");
    co_await wait(2.0f);
}

// Applies one table row to the scene. Each part of the row is optional and is skipped when unset,
// so most differences between levels are made in the table and not here.
void QuestManager::runLevelBranch() {
    const QuestRow& row = questRow(questId);
    // A row without a level leaves levelno at its earlier value, and Startok looks up its row by
    // levelno, not by questId.
    if (row.hasLevel) levelno = questId;
    if (row.logLine) logLine(row.logLine);
    // Each step names a field of this controller through a member pointer. Steps run in list
    // order, so when two name the same object the later one decides.
    for (const ShownStep& step : row.shown) setShown(this->*step.object, step.on);
    // A negative number means that the row has no models to show.
    if (row.models >= 0) setShown(entryAt(LevelCutSceneModels, row.models, "QuestManager.LevelCutSceneModels"), true);
    if (row.quiz)
        if (auto* quiz = getComponent<MultipleChoice>())
            quiz->Setting(row.quiz->maxTries, row.quiz->correctToWin, row.quiz->minRange, row.quiz->maxRange);
    if (row.exercise)
        if (auto* ex = getComponent<Exercise>()) ex->Setting(row.exercise->minRange, row.exercise->maxRange);
    // The row holds a pointer to a LevelCutScenes method, called on the component that sits on
    // this same object; without that component the scene is left out.
    if (row.openingScene)
        if (auto* scenes = getComponent<LevelCutScenes>()) (scenes->*row.openingScene)();
    if (row.resetsTimer) Timeleft = 120;
}

// Returns the level to its state between quests: every zone and the current arrow hidden, and the
// two mission flags at their starting values.
void QuestManager::disableEnemies() {
    for (auto& z : ZoneEnimies) setShown(z, false);
    setShown(currentArrow(), false);
    celebration = true;
    carMission = false;
}

void QuestManager::activatingEnemies(int quest) {
    // The quest number is itself the index, here and for zonePositions, so both lists must be kept
    // in quest order.
    setShown(entryAt(ZoneEnimies, quest, "QuestManager.ZoneEnimies"), true);
}

void QuestManager::settingPositions(int quest) {
    // Hidden before the checks below, so the arrow goes even when there is no character or place
    // to work with.
    setShown(currentArrow(), false);
    GameObject* player = currentPlayer();
    GameObject* place = entryAt(zonePositions, quest, "QuestManager.zonePositions");
    if (!player || !place) return;
    player->transform().setPosition(place->transform().position());
    player->transform().setRotation(place->transform().rotation());
}

// ---- target widgets ----------------------------------------------------------------------

void QuestManager::showTargets() {
    // Widgets are matched to targets by exact name and stacked in the order of animals, not of
    // target. Each match moves one step down from the last: from a pivotPoint of 0 the first sits
    // at -87.36 and the second at -174.72. A name listed twice in target moves its widget twice
    // and leaves it with the later amount.
    for (auto& ref : animals) {
        GameObject* widget = ref.get();
        if (!widget) continue;
        for (size_t j = 0; j < target.size(); ++j) {
            if (widget->name() != target[j]) continue;
            widget->setActive(true);
            Vec3 p = widget->transform().localPosition();
            widget->transform().setLocalPosition({p.x, pivotPoint - kWidgetStep, 0});
            // pivotPoint is the running bottom of the stack, shared with setPivot, and it is not
            // reset between calls.
            pivotPoint -= kWidgetStep;
            if (Text* t = widget->getComponentInChildren<Text>(true))
                t->text = j < Amount.size() ? std::to_string(Amount[j]) : "";
        }
    }
    // Called after the loop because the panel's growth depends on where the last widget ended up.
    setPanel(pivotPoint);
}

void QuestManager::setPanel(float pivotValue) {
    // Exact comparisons on purpose: only a designer's start value lands on them.
    float grow = 0;
    // The two values lie one widget step apart: -206.67 - 87.36 = -294.03. The lower stack gets
    // the larger growth, and any other value leaves the panel alone.
    if (pivotValue == -206.67f) grow = 125;
    else if (pivotValue == -294.03f) grow = 150;
    if (grow == 0 || !panel) return;
    // Height and position change relative to what they are now, so each further call with a
    // matching value adds to them again. The shift down is 25 for either growth.
    if (auto* rect = panel->getComponent<RectTransform>()) rect->sizeDelta.y += grow;
    Vec3 p = panel->transform().localPosition();
    panel->transform().setLocalPosition({p.x, p.y - 25, p.z});
}

Vec3 QuestManager::setPivot(float x) {
    // Hands out the next free place in the stack: from a pivotPoint of 0 the result has y =
    // -87.36, and pivotPoint then holds that same value for the next caller.
    pivot = {x, pivotPoint - kWidgetStep, 0};
    pivotPoint -= kWidgetStep;
    return pivot;
}

// ---- target reports -------------------------------------------------------------------------

void QuestManager::targetKilled(GameObject* object) {
    // A report without an object is logged and counts for nothing.
    if (!object) {
        logLine("targetKilled: no object");
        return;
    }
    logf("{} (GameObject)", object->name());
    logLine(object->name());
    // The object's full name is compared, so an instance whose name ends in "(Clone)" counts only
    // if the target is spelled that way too.
    countDown(object->name());
}

void QuestManager::reached(const std::string& targetName) { countDown(targetName); }
void QuestManager::consumed(const std::string& targetName) { countDown(targetName); }

void QuestManager::countDown(const std::string& name) {
    Quests* table = quests();
    // Stops at the shorter of the two lists, so a target without an amount is never counted. The
    // loop does not end at the first match: a name listed twice has both of its amounts lowered by
    // one report.
    for (size_t i = 0; i < target.size() && i < Amount.size(); ++i) {
        // An amount already at 0 is passed over, so surplus reports cannot take it below zero.
        if (target[i] != name || Amount[i] <= 0) continue;
        --Amount[i];
        // The table's working copy follows the controller's, as one shared list.
        if (table && i < table->Amount.size() && table->targets.size() == target.size()) table->Amount[i] = Amount[i];
        // Only the first widget of that name is rewritten: an amount of 3 becomes 2 and its text
        // "2". The break leaves the widget loop, not the loop over targets.
        for (auto& ref : animals) {
            GameObject* widget = ref.get();
            if (!widget || widget->name() != name) continue;
            if (Text* t = widget->getComponentInChildren<Text>(true)) t->text = std::to_string(Amount[i]);
            break;
        }
    }
}

// ---- the task box's OK --------------------------------------------------------------------

void QuestManager::Startok() {
    if (AdsObj) AdsObj->hidebannernative();
    if (auto* banner = findObjectOfType<BannerAdsManager>()) banner->ShowInterstitial();

    // Looked up by levelno, which runLevelBranch last set from a row that has a level.
    const QuestRow& row = questRow(levelno);
    if (row.taskScene)
        if (auto* scenes = getComponent<LevelCutScenes>()) (scenes->*row.taskScene)();
    if (row.taskStart == TaskStart::TableTap) {
        if (auto* scenes = getComponent<LevelCutScenes>()) setShown(scenes->TablePoint, true);
        setTagOf(Table, "Table");
        ControlsOn();
        // Hidden after ControlsOn, so that whatever that call shows, the joystick ends up off
        // while the table waits for a tap.
        setShown(Joystick, false);
    } else if (row.taskStart == TaskStart::Race) {
        // The racer comes from the dogsactive component, and its own Running is set up. If any
        // link in this chain is missing the race set-up is passed over, and the rest of the start
        // goes on.
        if (auto* reg = getComponent<dogsactive>())
            if (GameObject* racer = reg->getActivePlayer())
                if (auto* race = racer->getComponent<Running>()) race->Setting();
    }

    setShown(info, true);
    setShown(Pause, true);
    setShown(infoBox, false);
    // From here on, scripts that search for the "Player" tag can find the character;
    // NewHealthBarC, for one, looks again each frame until it does.
    if (GameObject* p = currentListPlayer()) p->setTag("Player");
    // Time goes back to normal speed, in case it was stopped or slowed while the task box was up.
    engine().time().setTimeScale(1);
    KeepTimming = false;
    MainCamOn();
}

void QuestManager::MainCamOn() { startSequence(mainCamRestart()); }

// Switches the camera script off and on again after 0.05 s, leaving the camera's object itself
// active throughout.
Sequence QuestManager::mainCamRestart() {
    VehicleCamera* cam = MainCam.get() ? MainCam->getComponent<VehicleCamera>() : nullptr;
    if (!cam) co_return;
    // The camera may be destroyed during the wait, so the code after it goes through this
    // reference and not the raw pointer.
    Ref<VehicleCamera> ref(cam);
    cam->setEnabled(false);
    co_await wait(0.05f);
    if (ref) ref->setEnabled(true);
}

// ---- arrows and the current character -------------------------------------------------------

void QuestManager::disableArrow() { setShown(currentArrow(), false); }

void QuestManager::setArrowDirection(Transform* pos) {
    // The type is written bb::arrow because the member list arrow hides the plain name inside this
    // class. Without a current arrow, or without the script on it, the call does nothing.
    if (GameObject* a = currentArrow())
        if (auto* script = a->getComponent<bb::arrow>()) script->setTarget(pos);
}

// The three lists share one index, so their entries must be in the same order of characters. The
// lookup is made anew on each call: after shared::count changes, disableArrow acts on the new
// character's arrow and not on the earlier one.
GameObject* QuestManager::currentPlayer() { return entryAt(players, shared::count, "QuestManager.players"); }
GameObject* QuestManager::currentListPlayer() { return entryAt(playerList, shared::count, "QuestManager.playerList"); }
GameObject* QuestManager::currentArrow() { return entryAt(arrow, shared::count, "QuestManager.arrow"); }
// May be null when this object has no Quests; getQuest then treats the quest as not existing, and
// countDown keeps only its own amounts.
Quests* QuestManager::quests() { return getComponent<Quests>(); }

}  // namespace bb
