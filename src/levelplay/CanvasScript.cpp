/*
 * Runs the level canvas around one shared step counter, the tutorialprogress of the player's input
 * controller. A press that closes a dialog lands in closeDialog(), which moves the counter on and
 * then starts the walk-through step for the new value. The two ready-made dialogs use the same box
 * and the same close call, told apart by the newQuest and StartAgain flags, so a flag must be set
 * before the close arrives. The eat bar stands apart and keeps its own state.
 */
#include "levelplay/CanvasScript.h"

#include <algorithm>

#include "core/keys.h"
#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "player/PlayerInputControllerC.h"

namespace bb {

namespace {
constexpr int kDialogClosed = 50;  // a counter value past every step: the walk-through is over
constexpr float kEatStep = 0.2f;
}  // namespace

void CanvasScript::reflect(ClassBuilder<CanvasScript>& c) {
    reflectShared(c);
    c.field("playerList", &CanvasScript::playerList)
        .field("infoButton", &CanvasScript::infoButton)
        .field("startFlow", &CanvasScript::startFlow)
        .field("newQuest", &CanvasScript::newQuest)
        .field("StartAgain", &CanvasScript::StartAgain)
        .field("Eat", &CanvasScript::Eat)
        .field("EatBAR", &CanvasScript::EatBAR)
        .field("eatProgress", &CanvasScript::eatProgress)
        .field("allowEat", &CanvasScript::allowEat)
        .field("qm", &CanvasScript::qm)
        .op("closeDialog", &CanvasScript::closeDialog)
        .op("StartNewQuest", &CanvasScript::StartNewQuest)
        .op("TimeUpStartAgain", &CanvasScript::TimeUpStartAgain)
        .op("showEat", &CanvasScript::showEat)
        .op("hideEat", &CanvasScript::hideEat)
        .op("Eatbar", &CanvasScript::Eatbar);
}

void CanvasScript::start() {
    // This override replaces the base start, so the walk-through's own setup has to be called by
    // hand.
    WalkThrough::start();
    qm = findObjectOfType<QuestManager>();
}

void CanvasScript::update() {
    if (startFlow) {
        // Only the first three entries are characters; a longer list's tail is not.
        const size_t n = std::min<size_t>(playerList.size(), 3);
        player = lastActive(std::vector<Ref<GameObject>>(playerList.begin(), playerList.begin() + static_cast<long>(n)));
        // One look only: the flag drops even when no entry was active, and setting it again
        // repeats the search.
        startFlow = false;
    }
    if (startWhenAsked()) setShown(infoButton, false);
}

// The counter goes up first and the new value picks the step: closing at 3 makes it 4, which calls
// Run(), plays the closing clip and starts step 4. A ready-made dialog overwrites the counter with
// kDialogClosed, so none of the ranges below match and the walk-through does not resume. Without a
// counter, progress is 0 and no step starts.
void CanvasScript::closeDialog() {
    PlayerInputControllerC* steps = counter();
    if (steps) ++steps->tutorialprogress;
    if (StartAgain) {
        setShown(DialogBox, false);
        StartAgain = false;
        if (steps) steps->tutorialprogress = kDialogClosed;
        engine().time().setTimeScale(1);
    }
    if (newQuest) {
        setShown(DialogBox, false);
        newQuest = false;
        if (steps) steps->tutorialprogress = kDialogClosed;
        engine().time().setTimeScale(1);
    }
    const int progress = steps ? steps->tutorialprogress : 0;
    if (progress >= 2 && progress <= 7) {
        Run();
        if (progress == 4) playClipOnOrBelow(objectOf(notifier.get()), "Notifier_Close");
        if (progress == 7) setShown(infoButton, true);
        startStep(progress);
    } else if (progress == 8) {
        // Closing at 7 ends the walk-through: the finished state is stored as text, and quest 0 is
        // set up if a controller was found at start.
        Run();
        engine().settings().setText(keys::TutorialAccess, "false");
        if (qm) qm->getQuest(0);
    }
}

void CanvasScript::writeDialog(const char* text) {
    setShown(DialogBox, true);
    if (DialogBox)
        if (Text* t = DialogBox->gameObject().getComponentInChildren<Text>(true)) t->text = text;
}

void CanvasScript::StartNewQuest(bool flag) {
    // The controller's startok is cleared before the dialog appears and time stops; with flag
    // true, the next closeDialog() hides the box and sets the time scale back to 1.
    if (auto* controller = findObjectOfType<QuestManager>()) controller->startok = false;
    writeDialog(kNewQuestText);
    engine().time().setTimeScale(0);
    newQuest = flag;
}

void CanvasScript::TimeUpStartAgain() {
    // The time scale is not touched here, though closeDialog() sets it to 1 when it answers this
    // dialog.
    writeDialog(kTimeUpText);
    StartAgain = true;
}

void CanvasScript::showEat() {
    if (auto* pupil = findObjectOfType<PlayerInputControllerC>()) pupil->eats = true;
    setShown(Eat, true);
}

void CanvasScript::hideEat() { setShown(Eat, false); }

// True means a step was eaten. From 1 the calls leave about 0.8, 0.6, 0.4 and 0.2; the fifth call
// finds no step left, hides the button, refills the value to 1 and returns false.
bool CanvasScript::Eatbar() {
    // Four steps from a full bar: the fourth leaves about 0.2 (the sum is not exact),
    // which must read as the bottom step, not as room for a fifth.
    if (eatProgress > kEatStep + 1e-4f) {
        eatProgress -= kEatStep;
        if (EatBAR) EatBAR->fillAmount = eatProgress;
        allowEat = true;
        return true;
    }
    setShown(Eat, false);
    eatProgress = 1;
    allowEat = false;
    return false;
}

}  // namespace bb
