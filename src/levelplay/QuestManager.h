// The level controller: starts the level from the stored quest number, counts its
// targets down, times it, decides success and failure, stores progress and leaves
// the level; it also owns the level's HUD panels and the switching of controls.
//
// Files, in the order a level runs:
//   QuestManager.cpp          start-up, quest set-up, target widgets and reports, Startok
//   QuestManager_outcome.cpp  per-frame watch, timer, success, game over, progress, score
//   QuestManager_hud.cpp      controls on and off, pause, info panels, notifier, panels
//   QuestTable.cpp            what each quest sets up, starts, plays with and shows after
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class AdsFacade;
class CanvasScript;
class QuestProgress;
class VehicleSuccess;
class PlayerInputControllerC;
class CharacterStatus;
class Quests;

class QuestManager : public Behaviour {
public:
    // ---- quest and targets -------------------------------------------------------
    int questId = 0;                              // the quest being played
    int levelno = 0;                              // school level of the per-level branches
    std::vector<std::string> target = std::vector<std::string>(9);  // current target names
    std::vector<int> Amount = std::vector<int>(12);                 // remaining amount per target
    bool startQuest = false;                      // running: targets are watched
    int counter = 0;                              // targets done, counted anew each frame
    bool celebration = true;                      // the success sequence plays its sound
    std::vector<Ref<GameObject>> animals = std::vector<Ref<GameObject>>(3);  // target widgets
    Ref<Image> panel;                             // the targets panel
    static constexpr float kPivotStart = 190.13f;  // where the first target widget goes
    float pivotPoint = kPivotStart;               // vertical place of the next widget
    Vec3 pivot{0, 0, 0};                          // last computed widget place

    // ---- scenery, characters and cameras ---------------------------------------------
    std::vector<Ref<GameObject>> ZoneEnimies;     // enemies or props, one group per quest id
    std::vector<Ref<GameObject>> zonePositions;   // start point per quest id
    std::vector<Ref<GameObject>> players;         // selectable characters
    std::vector<Ref<GameObject>> playerList = std::vector<Ref<GameObject>>(3);  // the same, as re-tagged
    std::vector<Ref<GameObject>> arrow;           // direction arrow per character
    std::vector<Ref<GameObject>> LevelCutSceneModels;  // model set per school level 0..7
    std::vector<Ref<GameObject>> LevelModels;     // extra models per level, for waitForCutScene
    Ref<GameObject> Bag, Front, School, ChemistryClass, MultipleChioceClass, OutSide;
    Ref<GameObject> WhiteBoard, Table;            // tap targets; their tags decide what a tap does
    Ref<GameObject> MiniMap;
    Ref<GameObject> Joystick;
    Ref<GameObject> MainCam;                      // carries the follow camera
    Ref<GameObject> CutSceneCam;
    Ref<GameObject> DirectionLight;               // the light over the lab table
    int destinations = 0;                         // destinations left (vehicle missions)
    int count = 0;                                // the controller's own count (spawners read it)

    // ---- outcome ---------------------------------------------------------------------
    float Timeleft = 120;                         // seconds left
    bool KeepTimming = false;                     // the clock runs
    bool Gameover = true;                         // the timeout may still fire
    Ref<Text> TimerText;
    AssetRef<AudioClip> successSound, failureSound;  // optional
    Ref<Image> successBox, rateBox, gameOver, SkipWindow, gameOverPanel;
    int TotalScore = 0, ScorePoints = 0;
    Ref<Text> ScoreText;
    bool celebrate = false, death = false;
    bool lastQuest = false, carMission = false;
    double time = 100;                            // level time budget for the celebration cameras
    bool startok = false;                         // cleared by the ready-made dialogs
    bool timeDeath = false;                       // raised by a scene to orbit the celebration camera

    // ---- HUD -------------------------------------------------------------------------
    Ref<Canvas> minimap;
    Ref<GameObject> CFPP, Scorebar, Healthbar;
    Ref<GameObject> Pause, info;
    Ref<Image> questionBox;                       // statement during play (child text)
    Ref<Image> infoBox;                           // the task box (child text)
    Ref<Button> infoBoxOk;
    Ref<Image> questInfoPanel;                    // statement on demand (child text)
    Ref<Image> pauseWindow;
    Ref<Text> PauseText;
    Ref<GameObject> NotifyPanel;
    Ref<Text> NotifyText;
    Ref<Image> Eat;
    Ref<Image> RateUSOnFailed;
    Ref<Canvas> canvas;                           // canvas of the two panels below
    Ref<GameObject> LevelSelectionPanel, MultipleChoicePanel;
    AssetRef<AudioClip> ButtonSound;              // click, volume 0.7
    bool showWindow = false;                      // the pause window is open

    // ---- found in the scene at start ---------------------------------------------------
    Ref<AdsFacade> AdsObj;
    Ref<CanvasScript> canvasScript;
    Ref<QuestProgress> questProgress, qp;
    Ref<VehicleSuccess> VehSuccess;
    Ref<PlayerInputControllerC> playerClass;
    Ref<CharacterStatus> playerStatus;            // the character status of the action kit

    static void reflect(ClassBuilder<QuestManager>& c);
    void start() override;
    void update() override;

    // ---- quest set-up and targets (QuestManager.cpp) ----------------------------------
    void getQuest(int id);
    void setQuestID(int id) { getQuest(id); }
    int getQuestID() const { return questId; }
    bool questStarted() const { return startQuest; }
    const std::vector<std::string>& getTargets() const { return target; }
    const std::vector<int>& getTargetsAmount() const { return Amount; }
    double getTime() const { return time; }
    void targetKilled(GameObject* object);
    void reached(const std::string& targetName);
    void consumed(const std::string& targetName);
    void Startok();
    void showTargets();
    void setPanel(float pivotValue);
    Vec3 setPivot(float x);
    void disableEnemies();
    void activatingEnemies(int quest);
    void settingPositions(int quest);
    void disableArrow();
    void setArrowDirection(Transform* pos);
    void MainCamOn();

    // ---- outcome (QuestManager_outcome.cpp) -------------------------------------------
    void UpdateLevelTimer(float totalSeconds);
    static std::string timerText(float totalSeconds);
    void questSuccessfull();
    void showSuccessBox();
    void hideSuccessStartNext();
    void HomeSuccess();
    void RateUs();
    void nextlevelads();
    void startNext();
    void SkipLevel();
    void questProgression();
    void GameOver();
    void showGameOver();
    void SkipGameOver();
    void SkipNo();
    void Restart();
    void Home();
    void Revive();
    void WaitForGameOver();
    void ShowScore();
    void UpdateScore(int scr);
    void Add1();
    void Add2();
    void Add3();
    void Add4();
    void Add5();

    // ---- HUD (QuestManager_hud.cpp) --------------------------------------------------
    void ControlsOff();
    void ControlsOn();
    void hideGUI();
    void showGUI();
    void PauseMenu();
    void Resume();
    void Tips();
    void OpenInfoPanel();
    void CloseInfoPanel();
    void showInfoBox(const std::string& statement, int quest);
    void showOk();
    void NotifyPanelOff();
    void OnLevelSelection();
    void MultipleChoiceStart();
    void PlayExerciseLevel();
    void showEat();
    void hideEat();
    void RateusPanel();
    void ResumeRateusFailed();
    void Play_ButtonClickSound();
    void waitForCutScene(float sceneTime);

    // The level's outcome, decided once: a won level cannot be lost, a lost one not won.
    enum class Outcome { Open, Won, Lost };
    Outcome outcome() const { return outcome_; }

private:
    GameObject* currentPlayer();      // players at the selected character
    GameObject* currentListPlayer();  // playerList at the selected character
    GameObject* currentArrow();
    Quests* quests();
    void countDown(const std::string& name);
    void playSound(const AssetRef<AudioClip>& clip, float volume);
    void leaveWithProgress(const char* scene);
    void runLevelBranch();

    Sequence gameCompleted();
    Sequence mainCamRestart();
    Sequence QuestSuccessRoutine();
    Sequence EndCutsceneOver();
    Sequence waitForGameOverRoutine();
    Sequence delayedAd(int which);
    Sequence showOkRoutine();
    Sequence notifyOffRoutine();
    Sequence openPanelAfterFade(bool quiz);
    Sequence playExerciseRoutine();
    Sequence cutSceneRoutine(float sceneTime);
    void logLateWin();

    Outcome outcome_ = Outcome::Open;
    bool lateWinLogged_ = false;
    bool progressStored_ = false;  // the won level's progress, written by the first leaving button
};

}  // namespace bb
