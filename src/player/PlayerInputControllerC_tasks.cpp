// The pupil controller's school tasks: what its trigger volumes and task buttons do.
#include "activities/TouchObjects.h"
#include "core/keys.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "levelplay/CollectionQuest.h"
#include "levelplay/NewHealthBarC.h"
#include "levelplay/PointsAndDestinations.h"
#include "levelplay/QuestManager.h"
#include "player/PlayerInputControllerC.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/ik.h"
#include "platform/kit/kit.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/settings.h"

namespace bb {

namespace {
// Quest id whose sleep is the long one that wins the level.
constexpr int kLongSleepQuest = 15;
// Only under this quest id does walking into meat report it as consumed and pass it to the
// collection; under another id, or without a quest manager, the meat is simply destroyed.
constexpr int kMeatQuest = 8;
}  // namespace

// The Ikscript is looked up on PlayerAnim's object at each call, and a missing animator or script
// makes the call do nothing, so callers switch it without checking first.
void PlayerInputControllerC::setHandIk(bool on) {
    Animator* anim = PlayerAnim.get();
    Ikscript* ik = anim ? anim->gameObject().getComponent<Ikscript>() : nullptr;
    if (ik) ik->setEnabled(on);
}

void PlayerInputControllerC::lose() {
    if (QuestManager* qm = questM.get()) qm->GameOver();
}

void PlayerInputControllerC::Successful() {
    logLine("success3");
    QuestManager* qm = questM.get();
    if (!qm) return;
    // The target is counted by name: a short-lived object named "Success" says it.
    GameObject* report = engine().activeScene()->createObject("Success");
    // targetKilled gets the report while it still exists; destroying it has to come after this
    // call.
    qm->targetKilled(report);
    destroy(*report);
}

// ---- volumes --------------------------------------------------------------------------

void PlayerInputControllerC::onTriggerEnter(Collider& other) {
    // The tests below are separate ifs rather than an else chain, because some match the tag and
    // others the name. One volume can therefore set off two of them in a single entry, for example
    // a tag of "Trigger" together with the name "Destination".
    GameObject& v = other.gameObject();
    const std::string& tag = v.tag();
    const std::string& name = v.name();
    QuestManager* qm = questM.get();

    if (tag == "countchildfinish") {
        if (qm) setShown(qm->Joystick, false);
        v.setActive(false);
        if (qm)
            if (auto* taps = qm->gameObject().getComponent<TouchObjects>()) taps->setEnabled(false);
        // By now the joystick is hidden and TouchObjects is off, so the question appears with
        // walking and tapping on the children out of the way.
        setShown(childcountques, true);
    }
    if (tag == "countchilds") {
        v.setActive(false);
        setShown(countchildfinish, true);
    }
    if (tag == "chairs") v.setActive(false);
    if (tag == "inhandchair") {
        setShown(inhandchair, false);
        setHandIk(false);
        setShown(finishline, false);
        chairs = true;
        // Here a is both the number delivered and the index of the next dropped chair. The first
        // delivery shows entry 0 and makes a 1; the third shows entry 2 and makes it 3. A fourth
        // finds a at 3, falls outside the range and loses.
        if (a >= 0 && a <= 2) {
            setShown(entryAt(dropedchairs, a, "PlayerInputControllerC.dropedchairs"), true);
            ++a;
            setShown(checkresult, true);
        } else {
            lose();
        }
    }
    // The chairs flag allows one chair in hand at a time: it is cleared on pick-up and set again
    // by the "inhandchair" branch. While it is false, other outer chairs stay where they are.
    if (tag == "outerchair" && chairs) {
        v.setActive(false);
        setShown(inhandchair, true);
        setHandIk(true);
        setShown(finishline, true);
        chairs = false;
    }
    if (tag == "rightdoor") {
        logLine("success1");
        // Cleared before Successful() is called, so walking through the right door again logs a
        // line but does not count the target twice.
        if (success1) {
            logLine("success2");
            success1 = false;
            Successful();
        }
    }
    if (tag == "wrongdoor") lose();
    if (tag == "FrontTable") {
        v.setActive(false);
        if (Animator* anim = playerAnimator()) anim->play("Idle");
        // Only exactly three books win; two or four both lose. The table was switched off above,
        // so the count is judged once per activation.
        if (collectbook == 3) {
            setHandIk(false);
            setShown(inhandbook, false);
            notify("Excellent..");
            Successful();
        } else {
            if (qm) {
                setShown(qm->NotifyPanel, true);
                if (Text* t = qm->NotifyText.get()) t->text = "That's wrong Answer";
                setShown(qm->NotifyPanel, false);
            }
            lose();
        }
    }
    if (tag == "BackTable") v.setActive(false);
    // These two stay visible only while the pupil stands in the volume; onTriggerExit hides them
    // again.
    if (tag == "backtable1") {
        setShown(collectbooks, true);
        setShown(collectbookpannel, true);
    }
    if (name == "Trigger2" && qm) qm->disableArrow();
    if (name == "WaterCollide") {
        if (CharacterStatus* s = status()) s->Death();
        // The kit's death leaves the level running: the water ends it, once.
        if (!waterEnded_) {
            waterEnded_ = true;
            lose();
        }
    }
    if (name == "Meat" || name == "Meat(Clone)") {
        if (qm && qm->questId == kMeatQuest) {
            qm->consumed("Meat");
            if (CollectionQuest* collection = colQuest.get()) collection->gotOne(&v);
        } else {
            destroy(v);
        }
    }
    if (tag == "Trigger") {
        // Switched off before the story advances, so the same volume does not advance it again
        // unless something reactivates it.
        v.setActive(false);
        if (PointsAndDestinations* story = pointAndDest.get()) story->Action();
    }
    if (name == "Destination") {
        v.setActive(false);
        if (qm) qm->disableArrow();
    }
    if (tag == "Food") {
        if (qm) qm->showEat();
        // Remembered for Eating(), which destroys whichever food was entered last.
        chosenFood = &v;
    }
    if (name == "HomeCollider") showHomePopUp = true;
}

// Undoes only what depends on standing inside a volume. Other effects of entering, such as a chair
// in hand or a volume switched off, outlast the exit.
void PlayerInputControllerC::onTriggerExit(Collider& other) {
    GameObject& v = other.gameObject();
    if (v.tag() == "backtable1") {
        setShown(collectbooks, false);
        setShown(collectbookpannel, false);
    }
    if (v.tag() == "Food")
        if (QuestManager* qm = questM.get()) qm->hideEat();
    if (v.name() == "HomeCollider") showHomePopUp = false;
}

// Without a quest manager the message is dropped. Otherwise the panel is shown and filled here,
// and taking it down is left to NotifyPanelOff().
void PlayerInputControllerC::notify(const std::string& text) {
    QuestManager* qm = questM.get();
    if (!qm) return;
    setShown(qm->NotifyPanel, true);
    if (Text* t = qm->NotifyText.get()) t->text = text;
    qm->NotifyPanelOff();
}

// ---- buttons --------------------------------------------------------------------------

void PlayerInputControllerC::CollectBooks() {
    playOneShot(*this, pickbooks, 0.8f);
    // Each press adds one book and none is ever taken away here, so a fourth press already spoils
    // the three that the front table wants. From 8 on, a press still plays the sound but the
    // number stays at 8.
    if (collectbook < 8) ++collectbook;
    if (Text* t = collectbooktext.get()) t->text = std::to_string(collectbook);
    setShown(fronttable, true);
    setHandIk(true);
    setShown(inhandbook, true);
    // An empty clip name means no pick-up animation was assigned, so the hand pose set above is
    // all that changes.
    if (Animator* anim = PlayerAnim.get(); anim && !PickAnim.name.empty()) anim->play(clipShortName(PickAnim.name));
}

// Compares the deliveries counted in onTriggerEnter with exactly three, so asking for the result
// after one or two chairs loses.
void PlayerInputControllerC::MatchChairResult() {
    if (a == 3)
        Successful();
    else
        lose();
}

// The four answer handlers share one pattern: reveal the object belonging to the pressed answer,
// then report the outcome. The wrong ones differ only in which object they reveal.
void PlayerInputControllerC::Rightanswer() {
    setShown(trueAnsbtn, true);
    Successful();
}
void PlayerInputControllerC::Wronganswer1() {
    setShown(wrongAnsbtn1, true);
    lose();
}
void PlayerInputControllerC::Wronganswer2() {
    setShown(wrongAnsbtn2, true);
    lose();
}
void PlayerInputControllerC::Wronganswer() {
    setShown(wrongAnsbtn3, true);
    lose();
}

// ---- sleep and eating -------------------------------------------------------------------

void PlayerInputControllerC::Sleep() {
    showHomePopUp = false;
    // The quest is read from the stored settings rather than from questM, so the choice works even
    // when no quest manager is set.
    if (engine().settings().getInt(keys::Quest) == kLongSleepQuest)
        startSequence(longSleep());
    else
        startSequence(shortSleep());
}

// Night and day belong to the day-night cycle, which this level scene does not carry.
Sequence PlayerInputControllerC::shortSleep() { co_await wait(3.0f); }

// Control is taken away before the wait, so the pupil cannot walk off during the five seconds, and
// it is not given back here. The quest manager's counter is set only once the wait is over.
Sequence PlayerInputControllerC::longSleep() {
    if (CharacterMover* m = motor.get()) m->canControl = false;
    co_await wait(5.0f);
    if (QuestManager* qm = questM.get()) qm->counter = 1;
}

// Hands back the long sleep's sequence without looking at the stored quest, unlike Sleep(), which
// chooses between the two.
Sequence PlayerInputControllerC::SleepRoutineForChild2() { return longSleep(); }

// The model, food and quest manager are looked up after the one-second wait, so the food that
// counts is the one chosen at that moment, not when eating began. Consumption is reported before
// the food is destroyed.
Sequence PlayerInputControllerC::Eating() {
    co_await wait(1.0f);
    if (GameObject* model = mainModel.get())
        if (auto* clips = model->getComponent<Animation>()) {
            clips->stop(EatingAnim);
            if (AnimationState* st = clips->state(EatingAnim)) st->layer = 1;
        }
    if (GameObject* food = chosenFood.get()) {
        if (QuestManager* qm = questM.get(); qm && qm->questId == 1) qm->consumed("Meat");
        destroy(*food);
    }
    if (auto* bars = findObjectOfType<NewHealthBarC>()) bars->increaseHealth(40);
}

}  // namespace bb
