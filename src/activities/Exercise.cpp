/*
 * Plays the lesson turn by turn: PlayExercise draws a sequence, shows its moves and starts the
 * timer, and CheckButtonClick compares each press with the move that is due. A turn ends at its
 * third press, when update has drained the timer, or through Missed. Lost turns are counted in
 * levelfail and misses in Miss, separately, and either can end the level. Once ended_ is set, the
 * entry points for turns, presses and misses return at once and the timer stands still.
 */
#include "activities/Exercise.h"

#include "activities/activity_helpers.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

namespace bb {

namespace {
const Color kBlack{0, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};
}  // namespace

void Exercise::Questions::reflect(RecordBuilder<Questions>& r) {
    r.field("name", &Questions::name)
        .field("First", &Questions::First)
        .field("Second", &Questions::Second)
        .field("Third", &Questions::Third)
        .field("AnimationName", &Questions::AnimationName);
}

void Exercise::reflect(ClassBuilder<Exercise>& c) {
    c.field("choice", &Exercise::choice)
        .field("value", &Exercise::value)
        .field("Hero", &Exercise::Hero)
        .field("Anim", &Exercise::Anim)
        .field("ExerciseButtons", &Exercise::ExerciseButtons)
        .field("Panel", &Exercise::Panel)
        .field("ShowValue", &Exercise::ShowValue)
        .field("Count", &Exercise::Count)
        .field("SuccessCount", &Exercise::SuccessCount)
        .field("Miss", &Exercise::Miss)
        .field("MissText", &Exercise::MissText)
        .field("KidAnim1", &Exercise::KidAnim1)
        .field("KidAnim2", &Exercise::KidAnim2)
        .field("KidAnim3", &Exercise::KidAnim3)
        .field("KidAnim4", &Exercise::KidAnim4)
        .field("TimeFiller", &Exercise::TimeFiller)
        .field("TimeStart", &Exercise::TimeStart)
        .field("LevelSuccess", &Exercise::LevelSuccess)
        .field("MinRange", &Exercise::MinRange)
        .field("MaxRange", &Exercise::MaxRange)
        .field("FailedSound", &Exercise::FailedSound)
        .field("SuccessSound", &Exercise::SuccessSound)
        .field("ApplauseSound", &Exercise::ApplauseSound)
        .field("LevelFailSound", &Exercise::LevelFailSound)
        .field("levelfail", &Exercise::levelfail)
        .op("PlayExercise", &Exercise::PlayExercise)
        .op("CheckButtonClick", &Exercise::CheckButtonClick)
        .op("Missed", &Exercise::Missed)
        .op("ExerciseButtonsEnable", &Exercise::ExerciseButtonsEnable)
        .op("ExerciseButtonsDisable", &Exercise::ExerciseButtonsDisable)
        .op("ShowValuesEnable", &Exercise::ShowValuesEnable)
        .op("ShowValuesDisable", &Exercise::ShowValuesDisable)
        .op("ResetTimeFiller", &Exercise::ResetTimeFiller);
}

void Exercise::start() {
    LevelSuccess = 0;
    setShown(MissText, false);
    ExerciseButtonsDisable();
    ShowValuesDisable();
    setShown(Panel, false);
}

void Exercise::Setting(int MinRange1, int MaxRange1) {
    // Changes nothing in the running turn; PlayExercise reads the bounds at its next draw.
    MinRange = MinRange1;
    MaxRange = MaxRange1;
}

// ---- a turn ---------------------------------------------------------------------------------------

void Exercise::PlayExercise() {
    if (ended_) return;
    Count = 0;
    SuccessCount = 0;
    // Stopped until the turn is fully set up, so the early return for an empty range leaves no
    // timer running.
    TimeStart = false;
    if (TimeFiller) TimeFiller->fillAmount = 1;
    ShowValuesDisable();
    ExerciseButtonsDisable();
    setShown(MissText, true);
    if (MissText) MissText->text = std::to_string(Miss);

    BankRange r = clampToBank("Exercise", MinRange, MaxRange, choice.size(), rangeWarned_);
    if (r.min >= r.max) {
        logf("Exercise: no move sequence to draw from {} to {} ({} in the bank): no turn starts", MinRange, MaxRange,
             choice.size());
        return;
    }
    // The upper bound is excluded, so 0 and 5 draw 0 to 4. Earlier draws are not remembered, and a
    // sequence can come up twice running.
    value = engine().random().range(r.min, r.max);
    const Questions& q = choice[static_cast<size_t>(value)];
    const std::string* moves[3] = {&q.First, &q.Second, &q.Third};
    // Bounded by the label list as well, so a scene with fewer than three labels still plays.
    for (size_t k = 0; k < 3 && k < ShowValue.size(); ++k)
        if (Text* t = ShowValue[k].get()) {
            t->color = kBlack;
            t->text = *moves[k];
        }
    setShown(Panel, true);
    ExerciseButtonsEnable();
    ShowValuesEnable();
    TimeStart = true;
    logLine(q.AnimationName);
    clearMoveFlags();
    // Only the classmates start here; the pupil's own flag follows the presses in
    // CheckButtonClick.
    for (auto* kid : {&KidAnim1, &KidAnim2, &KidAnim3, &KidAnim4}) setFlag(*kid, q.AnimationName, true);
}

void Exercise::update() {
    // Without a TimeFiller the turn has no time limit, since the image's fill is the only clock.
    if (!TimeStart || ended_ || !TimeFiller) return;
    // The fill loses 0.2 a second, so a full 1 lasts five seconds at any frame rate.
    TimeFiller->fillAmount -= 0.2f * engine().time().deltaTime();
    if (TimeFiller->fillAmount <= 0) loseTurn();
}

void Exercise::CheckButtonClick(std::string ExerciseNo) {
    // value is public and may not match the bank, so it is checked before it is used as an index.
    if (ended_ || value < 0 || static_cast<size_t>(value) >= choice.size()) return;
    ++Count;
    if (Count > 3) return;  // only counted until the next turn
    const Questions& q = choice[static_cast<size_t>(value)];
    // Count was raised just above, so the first press is compared with First and colours label 0.
    const std::string& due = Count == 1 ? q.First : Count == 2 ? q.Second : q.Third;
    int label = Count - 1;
    if (ExerciseNo == due) {
        playOneShot(*this, SuccessSound, 1.0f);
        ++SuccessCount;
        setFlag(Anim, q.AnimationName, true);
        colourLabel(label, kGreen);
    } else {
        playOneShot(*this, FailedSound, 1.0f);
        setFlag(Anim, q.AnimationName, Count == 3);  // a wrong third press still joins in
        colourLabel(label, kRed);
    }
    logLine("ok");
    logf("{}", SuccessCount);
    // The verdict waits for the third press: a wrong first move followed by two right ones leaves
    // SuccessCount at 2 and loses the turn.
    if (Count < 3) return;
    if (SuccessCount == 3) {
        logLine("Success");
        if (++LevelSuccess == kTurnsToWin) {
            TimeStart = false;
            // Set before the sequence starts, because Success waits a second, and a press in that
            // time must not open another turn.
            ended_ = true;
            startSequence(Success());
        } else {
            PlayExercise();
        }
    } else {
        loseTurn();
    }
}

// Reached from the drained timer and from a third press with an error among the three. With
// levelfail starting at 0, the first loss opens a new turn and the second ends the level.
void Exercise::loseTurn() {
    if (++levelfail == kLostTurnsToLose) {
        TimeStart = false;
        Failed();
        logLine("Failed");
    } else {
        PlayExercise();
    }
}

void Exercise::Missed() {
    if (ended_) return;
    ExerciseButtonsDisable();
    // Starting from 3, the first two misses leave 2 and 1 and restart the turn; the third reaches
    // 0 and loses the level. A restart here leaves levelfail alone.
    --Miss;
    logf("{}", Miss);
    if (MissText) MissText->text = std::to_string(Miss);
    if (Miss > 0) {
        PlayExercise();
        return;
    }
    ended_ = true;
    TimeStart = false;
    for (auto* a : {&Anim, &KidAnim1, &KidAnim2}) {
        for (const char* flag : {"Ex1", "Ex2", "Dance"}) setFlag(*a, flag, false);
        setFlag(*a, "Lose", true);
    }
    if (QuestManager* qm = questManager()) qm->GameOver();
}

// ---- the end ---------------------------------------------------------------------------------------

Sequence Exercise::Success() {
    if (QuestManager* qm = questManager()) qm->hideGUI();
    playOneShot(*this, ApplauseSound, 1.0f);
    clearMoveFlags();
    for (auto* a : {&Anim, &KidAnim1, &KidAnim2, &KidAnim3, &KidAnim4}) setFlag(*a, "Win", true);
    // Gives the applause and the win animations a second on screen before the level is reported as
    // won.
    co_await wait(1.0f);
    reportSuccess(*this, questManager());
    logLine("Success");
}

// Unlike Success this has no wait: the lose flags and GameOver come in the same call.
void Exercise::Failed() {
    ended_ = true;
    playOneShot(*this, LevelFailSound, 1.0f);
    TimeStart = false;
    clearMoveFlags();
    for (auto* a : {&Anim, &KidAnim1, &KidAnim2, &KidAnim3, &KidAnim4}) setFlag(*a, "Lose", true);
    if (QuestManager* qm = questManager()) qm->GameOver();
}

// ---- the panel ---------------------------------------------------------------------------------------

void Exercise::clearMoveFlags() {
    for (auto* a : {&KidAnim3, &KidAnim4})
        for (const char* flag : {"Ex1", "Ex2"}) setFlag(*a, flag, false);
    for (auto* a : {&KidAnim1, &KidAnim2}) setFlag(*a, "Dance", false);
    for (const char* flag : {"Ex1", "Ex2", "Dance"}) setFlag(Anim, flag, false);
}

void Exercise::ExerciseButtonsEnable() {
    for (auto& b : ExerciseButtons) setShown(b, true);
}
void Exercise::ExerciseButtonsDisable() {
    for (auto& b : ExerciseButtons) setShown(b, false);
}
void Exercise::ShowValuesEnable() {
    for (auto& t : ShowValue) setShown(t, true);
}
void Exercise::ShowValuesDisable() {
    for (auto& t : ShowValue) setShown(t, false);
}
void Exercise::ResetTimeFiller() {
    // An empty fill means time is up: called while a turn is running, it makes the next update
    // count that turn as lost.
    if (TimeFiller) TimeFiller->fillAmount = 0;
}

void Exercise::colourLabel(int i, Color c) {
    // A missing or unset label is skipped, so the press still counts without a colour to show.
    if (i >= 0 && static_cast<size_t>(i) < ShowValue.size())
        if (Text* t = ShowValue[static_cast<size_t>(i)].get()) t->color = c;
}

// Looked up at each use on this same object; the result can be null, which is why callers test it.
QuestManager* Exercise::questManager() const { return getComponent<QuestManager>(); }

}  // namespace bb
