// The classroom quiz at the white board: a question, its four options revealed one
// after another, a tap on one option, a tick or a cross, and after a pause the next
// question; enough right answers report "Success", a used-up budget loses the level.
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

class MultipleChoice : public Behaviour {
public:
    struct Questions {
        std::string name = "Q1";
        std::string Ques;                               // the question text
        std::string OptionA, OptionB, OptionC, OptionD;
        std::string Answer;                             // equals one option, character for character
        static void reflect(RecordBuilder<Questions>& r);
    };

    std::vector<Questions> choice = std::vector<Questions>(5);  // the bank, by question number
    // 0 question, 1..4 options A..D (each on its option button), 5 right so far, 6 needed
    std::vector<Ref<Text>> DisplayQuestion = std::vector<Ref<Text>>(7);
    Ref<Text> QuestionNo;                // "Q", a tab, the question's number
    int value = 0;                       // bank index on display
    int CorrectAnswer = 0;               // right answers so far
    int CorrectAnswerToSuccess = 0;      // right answers that win
    int NumberofQuestions = 1;           // number of the question on display
    int MaxTryNumber = 0;                // reaching it without success loses
    int MinRange = 0;                    // bank indices drawn: from here
    int MaxRange = 0;                    // up to, not including, here
    std::vector<Ref<GameObject>> CheckImage = std::vector<Ref<GameObject>>(4);  // mark over option 0..3
    AssetRef<Sprite> Correct, Wrong;     // the tick and the cross (unset: the built-in icons)
    AssetRef<AudioClip> FailedSound, SuccessSound, ApplauseSound, LevelFailSound;  // optional
    Ref<Animator> TeacherAnim1, TeacherAnim2, TeacherAnim3;                       // optional
    std::vector<int> numbers;            // bank indices drawn in this level
    Ref<GameObject> SpeakerButton;       // reads the question aloud; hidden without a clip

    static void reflect(ClassBuilder<MultipleChoice>& c);
    void start() override;

    // The level configures the quiz while it sets the level up.
    void Setting(int MaxTryNumber1, int CorrectAnswerToSuccess1, int MinRange1, int MaxRange1);
    // Puts up the next question; with none left to draw, closes the panel.
    void Question();
    void SelectOptionA();
    void SelectOptionB();
    void SelectOptionC();
    void SelectOptionD();
    void Checkanswer(const std::string& Ans, int button);
    void ButtonEnable();
    void ButtonDisable();
    void CheckImagesDisable();
    // A bank index not drawn before in this level, never 0; -1 when none is left.
    int GetRandom(int MinRange, int MaxRange);
    // The speaker button: plays the clip of the question on display.
    void ReadQuestion();
    // The clip name of bank entry i ("quiz_16"), made from the voice table at build time.
    static std::string questionClipName(int index);

private:
    QuestManager* questManager() const;
    void setLabel(int i, const std::string& text);
    void markButton(int button, bool right);
    void setButtonsInteractable(bool on);
    Sequence ShowChoices();
    Sequence NextQuestion();
    Sequence Success();
    Sequence Failed();

    bool asking_ = false;    // a question is on display and not yet answered
    bool finished_ = false;  // succeeded or failed: nothing more is asked
    bool rangeWarned_ = false;
    std::string voiceClip_;  // clip of the question on display, empty without one
};

}  // namespace bb
