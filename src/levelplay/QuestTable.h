// What each quest does beyond its targets, one row per quest id: what the level
// controller shows and hides at set-up, the activity it configures, the cut-scene
// that opens the level and the one the task box's OK starts, the controls the
// level plays with, its clock, and what follows its success.
//
// The set-up reads the row of the quest id; the task box, the controls and the
// pause read the row of the school level (levelno), which a quest without a level
// of its own (8, and ids past the table) leaves as it was.
#pragma once
#include <optional>
#include <vector>

#include "platform/object.h"

namespace bb {

class QuestManager;
class LevelCutScenes;

// The controller's own per-level objects, shown or hidden when the quest is set up.
struct ShownStep {
    Ref<GameObject> QuestManager::*object;
    bool on;
};

struct QuizSetup {
    int maxTries, correctToWin, minRange, maxRange;  // MultipleChoice.Setting
};
struct ExerciseSetup {
    int minRange, maxRange;  // Exercise.Setting
};

enum class Controls {
    Joystick,  // the joystick and the statement box during play
    Taps,      // tapping objects: touch input on, joystick and statement box off
};

// What the task box's OK starts after its cut-scene (if any).
enum class TaskStart {
    None,
    TableTap,  // the lab table becomes tappable with the controls on, no joystick
    Race,      // the active character's race is set up
};

enum class SuccessAd { None, Video, Interstitial, SecondInterstitial };

struct QuestRow {
    int quest = -1;                        // the quest id of this row
    bool hasLevel = false;                 // sets levelno to the quest id
    const char* logLine = nullptr;         // written first at set-up, when set
    std::vector<ShownStep> shown;          // in order, before the models
    int models = -1;                       // LevelCutSceneModels entry shown, when >= 0
    std::optional<QuizSetup> quiz;         // configured before the cut-scene
    std::optional<ExerciseSetup> exercise;
    void (LevelCutScenes::*openingScene)() = nullptr;  // at set-up
    void (LevelCutScenes::*taskScene)() = nullptr;     // at the task box's OK
    TaskStart taskStart = TaskStart::None;
    bool resetsTimer = false;              // Timeleft back to 120 s after the cut-scene starts
    Controls controls = Controls::Joystick;
    bool pauseHidesBoardPoint = false;     // the pause hides the white-board marker
    SuccessAd ad = SuccessAd::None;        // when the success box is left for the next level
    bool rateBox = false;                  // success asks for a rating instead of the success box
};

// The row of a quest id or school level; an id without a row gets an empty row
// (quest -1: nothing shown, joystick controls, no advertisement).
const QuestRow& questRow(int id);

// Every row, in quest-id order.
const std::vector<QuestRow>& questTable();

}  // namespace bb
