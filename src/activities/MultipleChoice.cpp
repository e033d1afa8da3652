/*
 * Runs a quiz as a loop of draw, reveal, answer and mark. Question draws an unused index into
 * value and starts ShowChoices, which reveals the options and then opens the buttons. A Select
 * call hands the option's text to Checkanswer, which counts it and goes on to Success, Failed or
 * NextQuestion, the last leading back to Question. Two flags guard the loop: asking_ is true while
 * a question can be answered, finished_ once the quiz is won or lost.
 */
#include "activities/MultipleChoice.h"

#include <algorithm>

#include "activities/activity_helpers.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/log.h"
#include "platform/random.h"

namespace bb {

namespace {
// Marks drawn over the option buttons when the scene gives no pictures of its own.
constexpr const char* kTickIcon = "icon/tick";
constexpr const char* kCrossIcon = "icon/cross";
// Colour channels run from 0 to 1, so each byte is divided by 255: 0x52 is 82, about 0.32.
const Color kRightColor{0x52 / 255.0f, 0xB7 / 255.0f, 0x88 / 255.0f, 1};  // success green
const Color kWrongColor{0xE7 / 255.0f, 0x6F / 255.0f, 0x51 / 255.0f, 1};  // soft coral
}  // namespace

void MultipleChoice::Questions::reflect(RecordBuilder<Questions>& r) {
    r.field("name", &Questions::name)
        .field("Ques", &Questions::Ques)
        .field("OptionA", &Questions::OptionA)
        .field("OptionB", &Questions::OptionB)
        .field("OptionC", &Questions::OptionC)
        .field("OptionD", &Questions::OptionD)
        .field("Answer", &Questions::Answer);
}

void MultipleChoice::reflect(ClassBuilder<MultipleChoice>& c) {
    c.field("choice", &MultipleChoice::choice)
        .field("DisplayQuestion", &MultipleChoice::DisplayQuestion)
        .field("QuestionNo", &MultipleChoice::QuestionNo)
        .field("value", &MultipleChoice::value)
        .field("CorrectAnswer", &MultipleChoice::CorrectAnswer)
        .field("CorrectAnswerToSuccess", &MultipleChoice::CorrectAnswerToSuccess)
        .field("NumberofQuestions", &MultipleChoice::NumberofQuestions)
        .field("MaxTryNumber", &MultipleChoice::MaxTryNumber)
        .field("MinRange", &MultipleChoice::MinRange)
        .field("MaxRange", &MultipleChoice::MaxRange)
        .field("CheckImage", &MultipleChoice::CheckImage)
        .field("Correct", &MultipleChoice::Correct)
        .field("Wrong", &MultipleChoice::Wrong)
        .field("FailedSound", &MultipleChoice::FailedSound)
        .field("SuccessSound", &MultipleChoice::SuccessSound)
        .field("ApplauseSound", &MultipleChoice::ApplauseSound)
        .field("LevelFailSound", &MultipleChoice::LevelFailSound)
        .field("TeacherAnim1", &MultipleChoice::TeacherAnim1)
        .field("TeacherAnim2", &MultipleChoice::TeacherAnim2)
        .field("TeacherAnim3", &MultipleChoice::TeacherAnim3)
        .field("numbers", &MultipleChoice::numbers)
        .field("SpeakerButton", &MultipleChoice::SpeakerButton)
        .op("Question", &MultipleChoice::Question)
        .op("SelectOptionA", &MultipleChoice::SelectOptionA)
        .op("SelectOptionB", &MultipleChoice::SelectOptionB)
        .op("SelectOptionC", &MultipleChoice::SelectOptionC)
        .op("SelectOptionD", &MultipleChoice::SelectOptionD)
        .op("ButtonEnable", &MultipleChoice::ButtonEnable)
        .op("ButtonDisable", &MultipleChoice::ButtonDisable)
        .op("CheckImagesDisable", &MultipleChoice::CheckImagesDisable)
        .op("ReadQuestion", &MultipleChoice::ReadQuestion);
}

void MultipleChoice::start() {
    ButtonDisable();
    CheckImagesDisable();
    setShown(SpeakerButton, false);
}

void MultipleChoice::Setting(int MaxTryNumber1, int CorrectAnswerToSuccess1, int MinRange1, int MaxRange1) {
    MaxTryNumber = MaxTryNumber1;
    CorrectAnswerToSuccess = CorrectAnswerToSuccess1;
    MinRange = MinRange1;
    MaxRange = MaxRange1;
}

// ---- one question ------------------------------------------------------------------------

int MultipleChoice::GetRandom(int MinRange, int MaxRange) {
    // One draw from the unused indices (entry 0 is never asked), so a range that has
    // run dry ends the quiz instead of drawing for ever.
    BankRange r = clampToBank("MultipleChoice", MinRange, MaxRange, choice.size(), rangeWarned_);
    // For a range of 1 to 5 with 2 and 4 already in numbers, this holds 1 and 3, and a single draw
    // picks between them.
    std::vector<int> unused;
    for (int i = r.min; i < r.max; ++i)
        if (i != 0 && std::find(numbers.begin(), numbers.end(), i) == numbers.end()) unused.push_back(i);
    // No index can be negative, so -1 tells Question that the range is used up.
    if (unused.empty()) return -1;
    int picked = unused[static_cast<size_t>(engine().random().range(0, static_cast<int>(unused.size())))];
    // Recorded at the draw, not at the answer, so a question counts as used as soon as it is
    // chosen.
    numbers.push_back(picked);
    value = picked;
    return picked;
}

void MultipleChoice::Question() {
    if (finished_) return;
    int drawn = GetRandom(MinRange, MaxRange);
    if (drawn < 0) {
        logf("MultipleChoice: no question left to ask from {} to {} ({} asked): the quiz closes", MinRange, MaxRange,
             numbers.size());
        // With asking_ off, a late Select call is ignored and a ShowChoices still waiting does not
        // switch the buttons back on.
        asking_ = false;
        ButtonDisable();
        if (QuestManager* qm = questManager()) setShown(qm->MultipleChoicePanel, false);
        return;
    }
    if (QuestionNo) QuestionNo->text = "Q\t" + std::to_string(NumberofQuestions);
    const Questions& q = choice[static_cast<size_t>(value)];
    // The label list has a fixed layout: 0 is the question, 1 to 4 the options, 5 the right
    // answers so far and 6 the number needed. The options are blanked here and filled in by
    // ShowChoices.
    setLabel(0, q.Ques);
    for (int i = 1; i <= 4; ++i) setLabel(i, "");
    setLabel(5, std::to_string(CorrectAnswer));
    setLabel(6, std::to_string(CorrectAnswerToSuccess));

    voiceClip_ = questionClipName(value);
    bool hasVoice = !Assets::get().findFile("audio/" + voiceClip_ + ".wav").empty() ||
                    !Assets::get().findFile("audio/" + voiceClip_ + ".ogg").empty();
    // An empty name stands for a question without a recording: the speaker button is hidden and
    // ReadQuestion returns at once. Index 7, for instance, needs quiz_7 as a wav or ogg file.
    if (!hasVoice) voiceClip_.clear();
    setShown(SpeakerButton, hasVoice);

    asking_ = true;
    startSequence(ShowChoices());
}

Sequence MultipleChoice::ShowChoices() {
    // Counted from the question, the options appear at 1, 1.5, 2 and 2.5 seconds, and the buttons
    // open at 3.
    co_await wait(1.0f);
    const Questions& q = choice[static_cast<size_t>(value)];
    setLabel(1, q.OptionA);
    co_await wait(0.5f);
    // Looked up afresh after each wait; a reference used across a wait would dangle if choice were
    // changed meanwhile.
    setLabel(2, choice[static_cast<size_t>(value)].OptionB);
    co_await wait(0.5f);
    setLabel(3, choice[static_cast<size_t>(value)].OptionC);
    co_await wait(0.5f);
    setLabel(4, choice[static_cast<size_t>(value)].OptionD);
    co_await wait(0.5f);
    // The question may have been answered or closed during the waits, and then the buttons must
    // stay off.
    if (asking_) ButtonEnable();
}

void MultipleChoice::SelectOptionA() {
    // The option's text is what gets judged; the number only says which button receives the mark.
    if (asking_) Checkanswer(choice[static_cast<size_t>(value)].OptionA, 0);
}
void MultipleChoice::SelectOptionB() {
    if (asking_) Checkanswer(choice[static_cast<size_t>(value)].OptionB, 1);
}
void MultipleChoice::SelectOptionC() {
    if (asking_) Checkanswer(choice[static_cast<size_t>(value)].OptionC, 2);
}
void MultipleChoice::SelectOptionD() {
    if (asking_) Checkanswer(choice[static_cast<size_t>(value)].OptionD, 3);
}

void MultipleChoice::Checkanswer(const std::string& Ans, int button) {
    // Only the question on display can be answered, and only once.
    if (!asking_ || finished_) return;
    asking_ = false;
    ButtonDisable();
    logLine(Ans);
    // Right and wrong answers both use up a try.
    ++NumberofQuestions;

    bool succeeded = false;
    // The texts must match exactly, including case and spaces, so Answer holds the option's
    // wording and not its letter.
    if (Ans == choice[static_cast<size_t>(value)].Answer) {
        ++CorrectAnswer;
        markButton(button, true);
        playOneShot(*this, SuccessSound, 1.0f);
        if (CorrectAnswer == CorrectAnswerToSuccess) {
            succeeded = true;
            // Set before Success begins its wait, so no further question can be drawn in that
            // time.
            finished_ = true;
            startSequence(Success());
        }
    } else {
        playOneShot(*this, FailedSound, 1.0f);
        markButton(button, false);
    }
    // A win is settled before the try limit is looked at: with 3 needed and 5 tries, a third right
    // answer on the fifth try still wins.
    if (succeeded) return;
    // Here the target was not reached by this answer, so using the last try loses the quiz even if
    // the answer was right.
    if (NumberofQuestions >= MaxTryNumber) {
        finished_ = true;
        if (QuestManager* qm = questManager()) setShown(qm->MultipleChoicePanel, false);
        startSequence(Failed());
        return;
    }
    startSequence(NextQuestion());
}

Sequence MultipleChoice::NextQuestion() {
    // Leaves the tick or cross on view for two seconds before the next question replaces it.
    co_await wait(2.0f);
    setLabel(0, "");
    CheckImagesDisable();
    Question();
}

// ---- the end -------------------------------------------------------------------------------

Sequence MultipleChoice::Success() {
    for (auto* anim : {&TeacherAnim1, &TeacherAnim2, &TeacherAnim3}) setFlag(*anim, "Appl", true);
    logLine("Clapping2");
    playOneShot(*this, ApplauseSound, 1.0f);
    // Question writes the score only when it asks, and none follows a win, so the last point has
    // to be shown here.
    setLabel(5, std::to_string(CorrectAnswer));
    co_await wait(1.0f);
    // Fetched after the wait, so no pointer is kept while the sequence is suspended.
    QuestManager* qm = questManager();
    if (qm) {
        setShown(qm->MultipleChoicePanel, false);
        qm->ControlsOff();
    }
    logLine("succcess");
    reportSuccess(*this, qm);
}

Sequence MultipleChoice::Failed() {
    for (auto* anim : {&TeacherAnim1, &TeacherAnim2, &TeacherAnim3}) setFlag(*anim, "Disa", true);
    playOneShot(*this, LevelFailSound, 1.0f);
    if (QuestManager* qm = questManager()) qm->ControlsOff();
    // Controls are already off during these two seconds, which leave room for the sound and the
    // teachers' reaction before GameOver.
    co_await wait(2.0f);
    if (QuestManager* qm = questManager()) qm->GameOver();
}

// ---- the panel ---------------------------------------------------------------------------------

void MultipleChoice::ButtonEnable() { setButtonsInteractable(true); }
void MultipleChoice::ButtonDisable() { setButtonsInteractable(false); }

void MultipleChoice::setButtonsInteractable(bool on) {
    // Starts at 1 because label 0 is the question. Buttons are found through their labels, so an
    // option whose label has no Button above it is skipped.
    for (int i = 1; i <= 4 && i < static_cast<int>(DisplayQuestion.size()); ++i)
        if (Text* label = DisplayQuestion[static_cast<size_t>(i)].get())
            if (Button* b = label->gameObject().getComponentInParent<Button>()) b->interactable = on;
}

void MultipleChoice::CheckImagesDisable() {
    for (auto& mark : CheckImage) setShown(mark, false);
}

void MultipleChoice::markButton(int button, bool right) {
    // A mark list shorter than the options is logged and skipped; the answer itself is still
    // counted by Checkanswer.
    if (button < 0 || button >= static_cast<int>(CheckImage.size())) {
        logf("MultipleChoice: no mark for option button {} ({} marks)", button, CheckImage.size());
        return;
    }
    GameObject* mark = CheckImage[static_cast<size_t>(button)].get();
    if (!mark) return;
    if (Image* img = mark->getComponent<Image>()) {
        const AssetRef<Sprite>& picture = right ? Correct : Wrong;
        // The scene's own picture wins over the built-in icon, and the colour below tints either
        // one.
        if (picture) img->sprite = picture;
        else img->setSprite(right ? kTickIcon : kCrossIcon);
        img->color = right ? kRightColor : kWrongColor;
    }
    // Shown last, once picture and colour are set, and left on until CheckImagesDisable hides it.
    mark->setActive(true);
}

void MultipleChoice::setLabel(int i, const std::string& text) {
    // Missing labels are ignored, so a panel without the score fields still runs the quiz.
    if (i < 0 || i >= static_cast<int>(DisplayQuestion.size())) return;
    if (Text* t = DisplayQuestion[static_cast<size_t>(i)].get()) t->text = text;
}

// ---- reading aloud ---------------------------------------------------------------------------------

std::string MultipleChoice::questionClipName(int index) { return "quiz_" + std::to_string(index); }

void MultipleChoice::ReadQuestion() {
    if (voiceClip_.empty()) return;
    // Loaded when asked for, using the name Question found a file for, so the clip belongs to the
    // question drawn last.
    AssetRef<AudioClip> clip{voiceClip_, Assets::get().load<AudioClip>(voiceClip_)};
    playOneShot(*this, clip, 1.0f);
}

QuestManager* MultipleChoice::questManager() const { return getComponent<QuestManager>(); }

}  // namespace bb
