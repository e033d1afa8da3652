// The sports lesson's rhythm game: the panel shows three moves, the child presses the
// matching move buttons in order within five seconds, and the pupil joins in each
// right move. Five won turns win the level; a second lost turn or a third miss loses it.
#pragma once
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class QuestManager;

class Exercise : public Behaviour {
public:
    struct Questions {
        std::string name = "Q1";
        std::string First, Second, Third;  // the moves in order, matched exactly
        std::string AnimationName;         // the flag of the sequence ("Ex1", "Ex2", "Dance")
        static void reflect(RecordBuilder<Questions>& r);
    };

    std::vector<Questions> choice = std::vector<Questions>(5);  // the move sequences
    int value = 0;                                   // index of the current sequence
    Ref<GameObject> Hero;                            // the pupil
    Ref<Animator> Anim;                              // the pupil's animations
    std::vector<Ref<GameObject>> ExerciseButtons;    // the move buttons
    Ref<GameObject> Panel;                           // the exercise panel
    std::vector<Ref<Text>> ShowValue = std::vector<Ref<Text>>(3);  // the turn's three moves
    int Count = 0;                                   // presses in this turn
    int SuccessCount = 0;                            // right presses in this turn
    int Miss = 3;                                    // misses left
    Ref<Text> MissText;                              // shows Miss
    Ref<Animator> KidAnim1, KidAnim2, KidAnim3, KidAnim4;  // the four classmates
    Ref<Image> TimeFiller;                           // the turn timer, full to empty
    bool TimeStart = false;                          // the turn timer runs
    int LevelSuccess = 0;                            // turns won
    int MinRange = 0;                                // sequences drawn: lower bound, included
    int MaxRange = 0;                                // upper bound, excluded
    AssetRef<AudioClip> FailedSound, SuccessSound, ApplauseSound, LevelFailSound;  // optional
    int levelfail = 0;                               // turns lost

    static constexpr int kTurnsToWin = 5;
    static constexpr int kLostTurnsToLose = 2;

    static void reflect(ClassBuilder<Exercise>& c);
    void start() override;
    void update() override;

    void Setting(int MinRange1, int MaxRange1);
    void PlayExercise();                          // starts a turn
    void CheckButtonClick(std::string ExerciseNo);  // a move button, by its move's name
    // A move was missed (from the scene's OffObjects; virtual: the level tests count the calls).
    virtual void Missed();
    void ExerciseButtonsEnable();
    void ExerciseButtonsDisable();
    void ShowValuesEnable();
    void ShowValuesDisable();
    void ResetTimeFiller();
    bool ended() const { return ended_; }

private:
    QuestManager* questManager() const;
    void clearMoveFlags();
    void loseTurn();
    void colourLabel(int i, Color c);
    Sequence Success();
    void Failed();

    // Won or lost: presses, misses and the timer change nothing any more.
    bool ended_ = false;
    bool rangeWarned_ = false;
};

}  // namespace bb
