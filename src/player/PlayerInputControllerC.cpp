/*
 * Turns the jump button into motor input and a timed jump, and runs the stamina costs of sprinting
 * and dodge rolls. start() fills the references still empty, and update() then reads the button
 * each frame and may launch jumping(). The sequences span several frames and talk through shared
 * flags: alwJump and the attack control's Fireball hold off a second jump, dodging holds off a
 * second roll, and sprint keeps Dasher() going. Dasher(), DodgeRoll() and StaminaRecovery() all
 * work on the same stamina value.
 */
#include "player/PlayerInputControllerC.h"

#include "core/script_helpers.h"
#include "levelplay/CollectionQuest.h"
#include "levelplay/FreeQuests.h"
#include "levelplay/PointsAndDestinations.h"
#include "levelplay/QuestManager.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/ik.h"
#include "platform/input.h"
#include "platform/kit/kit.h"
#include "platform/physics/physics.h"
#include "platform/time.h"

namespace bb {

// DodgeRoll() takes staminaUse from this record, while the name of the clip to play reaches it as
// an argument.
void DodgeSetting::reflect(RecordBuilder<DodgeSetting>& r) {
    r.field("canDodgeRoll", &DodgeSetting::canDodgeRoll)
        .field("staminaUse", &DodgeSetting::staminaUse)
        .field("dodgeForward", &DodgeSetting::dodgeForward)
        .field("dodgeLeft", &DodgeSetting::dodgeLeft)
        .field("dodgeRight", &DodgeSetting::dodgeRight)
        .field("dodgeBack", &DodgeSetting::dodgeBack)
        .field("pickpartical", &DodgeSetting::pickpartical);
}

// Binds each member to the name it is reached by. The op entries take plain methods such as
// StaminaRecovery() and sequences such as DodgeRoll() alike.
void PlayerInputControllerC::reflect(ClassBuilder<PlayerInputControllerC>& c) {
    using P = PlayerInputControllerC;
    c.field("mainModel", &P::mainModel)
        .field("player", &P::player)
        .field("motor", &P::motor)
        .field("controller", &P::controller)
        .field("useAnimStates", &P::useAnimStates)
        .field("alwJump", &P::alwJump)
        .field("walkSpeed", &P::walkSpeed)
        .field("sprintSpeed", &P::sprintSpeed)
        .field("canSprint", &P::canSprint)
        .field("sprint", &P::sprint)
        .field("maxStamina", &P::maxStamina)
        .field("stamina", &P::stamina)
        .field("useStamina", &P::useStamina)
        .field("staminaRecover", &P::staminaRecover)
        .field("recover", &P::recover)
        .field("recoverStamina", &P::recoverStamina)
        .field("dodging", &P::dodging)
        .field("dodgeRollSetting", &P::dodgeRollSetting)
        .field("tutorial", &P::tutorial)
        .field("tutorialprogress", &P::tutorialprogress)
        .field("questM", &P::questM)
        .field("freeQ", &P::freeQ)
        .field("aifriend", &P::aifriend)
        .field("colQuest", &P::colQuest)
        .field("pointAndDest", &P::pointAndDest)
        .field("gameManager", &P::gameManager)
        .field("HomePopUp", &P::HomePopUp)
        .field("collectbook", &P::collectbook)
        .field("collectbooks", &P::collectbooks)
        .field("collectbookpannel", &P::collectbookpannel)
        .field("collectbooktext", &P::collectbooktext)
        .field("fronttable", &P::fronttable)
        .field("backtable", &P::backtable)
        .field("inhandbook", &P::inhandbook)
        .field("inhandchair", &P::inhandchair)
        .field("PlayerAnim", &P::PlayerAnim)
        .field("PickAnim", &P::PickAnim)
        .field("pickbooks", &P::pickbooks)
        .field("chairs", &P::chairs)
        .field("a", &P::a)
        .field("dropedchairs", &P::dropedchairs)
        .field("finishline", &P::finishline)
        .field("checkresult", &P::checkresult)
        .field("success1", &P::success1)
        .field("countchildfinish", &P::countchildfinish)
        .field("childcountques", &P::childcountques)
        .field("wrongAnsbtn1", &P::wrongAnsbtn1)
        .field("wrongAnsbtn2", &P::wrongAnsbtn2)
        .field("wrongAnsbtn3", &P::wrongAnsbtn3)
        .field("trueAnsbtn", &P::trueAnsbtn)
        .field("chosenFood", &P::chosenFood)
        .field("eats", &P::eats)
        .field("EatingAnim", &P::EatingAnim)
        .op("jumping", &P::jumping)
        .op("Dasher", &P::Dasher)
        .op("StaminaRecovery", &P::StaminaRecovery)
        .op("DodgeRoll", &P::DodgeRoll)
        .op("Successful", &P::Successful)
        .op("CollectBooks", &P::CollectBooks)
        .op("MatchChairResult", &P::MatchChairResult)
        .op("Rightanswer", &P::Rightanswer)
        .op("Wronganswer1", &P::Wronganswer1)
        .op("Wronganswer2", &P::Wronganswer2)
        .op("Wronganswer", &P::Wronganswer)
        .op("Sleep", &P::Sleep)
        .op("Eating", &P::Eating)
        .op("SleepRoutineForChild2", &P::SleepRoutineForChild2);
}

// ---- start ----------------------------------------------------------------------------

void PlayerInputControllerC::start() {
    setShown(backtable, true);
    eats = false;
    runr = false;
    // A sibling game manager is looked for by class name: no such script ships today.
    tutorial = false;
    // References already set are kept; only empty ones are looked up, first on this object and
    // then, for the quest objects and the companion, across the scene. A lookup that finds nothing
    // leaves the reference empty, so users of motor test it first.
    if (!motor) motor = getComponent<CharacterMover>();
    if (!controller) controller = getComponent<CharacterController>();
    // Overwrites whatever value the stamina field was given: play begins with a full bar.
    stamina = maxStamina;
    if (!mainModel)
        if (CharacterStatus* s = status()) mainModel = s->mainModel;
    // Unlike mainModel, this is not a fallback: when an attack control is present, its
    // useAnimStates replaces the one set here.
    if (AttackControl* ctl = controls()) useAnimStates = ctl->useAnimStates;
    if (!questM) questM = findObjectOfType<QuestManager>();
    if (!freeQ) freeQ = findObjectOfType<FreeQuests>();
    if (!aifriend) aifriend = findObjectOfType<CompanionAI>();
    if (!colQuest) colQuest = findObjectOfType<CollectionQuest>();
    if (!pointAndDest) pointAndDest = findObjectOfType<PointsAndDestinations>();
    setShown(HomePopUp, false);
    setShown(collectbooks, false);
    setShown(collectbookpannel, false);
}

// Looked up afresh on each call and null when the object has no such component, so each caller
// checks the result.
CharacterStatus* PlayerInputControllerC::status() const { return getComponent<CharacterStatus>(); }
AttackControl* PlayerInputControllerC::controls() const { return getComponent<AttackControl>(); }

// With player set, only its children are searched: if they hold no animator the result is null,
// and this object's own children are not tried. They serve only when player is empty.
Animator* PlayerInputControllerC::playerAnimator() {
    // The pupil wears one of several models; the one shown is the one animated.
    if (GameObject* p = player.get()) return p->getComponentInChildren<Animator>();
    return gameObject().getComponentInChildren<Animator>();
}

// ---- every frame ----------------------------------------------------------------------

void PlayerInputControllerC::update() {
    CharacterMover* m = motor.get();
    // A frozen character has its movement cleared every frame, so a direction left from before the
    // freeze cannot carry it on.
    if (CharacterStatus* s = status(); s && s->freeze) {
        if (m) m->moveDirection = Vec3(0);
        return;
    }
    // While the game is paused the button is not read, so a press then neither starts a jump nor
    // reaches the motor.
    if (engine().time().timeScale() == 0) return;
    const bool held = engine().input().getButton("Jump");
    AttackControl* ctl = controls();
    // The button counts for as long as it is held, so these two flags are what stop a new sequence
    // every frame. jumping() changes both and puts them back after a second; a button still held
    // by then starts the next one.
    if (held && ctl && ctl->Fireball && !alwJump) {
        logLine("ok");
        if (Animator* anim = playerAnimator()) anim->play("Jump_walk_ru_ALL");
        startSequence(jumping());
    }
    // Passed on even when no sequence was started, so the motor learns of both the press and the
    // release, with or without an attack control.
    if (m) m->inputJump = held;
}

Sequence PlayerInputControllerC::jumping() {
    AttackControl* ctl = controls();
    // Searches again on each call instead of keeping a pointer, because the player's model may
    // have changed during the wait.
    auto aimIk = [&]() -> CharacterIK* {
        GameObject* p = player.get();
        return p ? p->getComponentInChildren<CharacterIK>(true) : nullptr;
    };
    if (ctl) ctl->Fireball = false;
    // Aiming IK is switched off for the jump in shooting mode, so that it does not bend the pose
    // while the jump clip plays.
    if (ctl && ctl->shootingMode)
        if (CharacterIK* ik = aimIk()) ik->setEnabled(false);
    alwJump = true;
    co_await wait(1.0f);
    // Fetched again after the wait: the pointer from before may no longer be valid a second later.
    ctl = controls();
    if (ctl && ctl->shootingMode)
        if (CharacterIK* ik = aimIk()) ik->setEnabled(true);
    if (ctl) ctl->Fireball = true;
    alwJump = false;
}

// ---- stamina ----------------------------------------------------------------------------

Sequence PlayerInputControllerC::Dasher() {
    // Takes one point per useStamina seconds. With useStamina at 0.5, a sprint of about 1.2
    // seconds costs 2 points, because the third wait ends after sprint was cleared. Reaching 0
    // does not end the loop; only clearing sprint does.
    while (sprint) {
        co_await wait(useStamina);
        if (!sprint) break;
        stamina = stamina > 0 ? stamina - 1 : 0;
    }
}

void PlayerInputControllerC::StaminaRecovery() {
    stamina += 1;
    if (stamina >= maxStamina) {
        stamina = maxStamina;
        recover = false;
        recoverStamina = 0;
    } else {
        // Leaves the counter just short of staminaRecover instead of at zero: with staminaRecover
        // at 1.5 it becomes 1.48.
        recoverStamina = staminaRecover - 0.02f;
    }
}

// The clip name is taken by value, so the sequence keeps its own copy for as long as it runs.
Sequence PlayerInputControllerC::DodgeRoll(std::string anim) {
    // A roll needs 25 points whatever staminaUse is, and a request during a roll is dropped, not
    // queued.
    if (stamina < 25 || dodging) co_return;
    if (useAnimStates) {
        if (auto* driver = getComponent<AnimationDriver>()) driver->AttackAnimation(anim);
    } else if (GameObject* model = mainModel.get()) {
        if (auto* clips = model->getComponent<Animation>()) {
            // state() may give null for an unknown clip name, so the layer is set only on a state
            // that was found, and before the clip starts.
            if (AnimationState* st = clips->state(anim)) st->layer = 18;
            clips->play(anim);
        }
    }
    dodging = true;
    stamina -= dodgeRollSetting.staminaUse;
    if (CharacterStatus* s = status()) s->dodge = true;
    // Control is taken from the motor for the half second of the roll and must be given back
    // below, or the character would stay unable to move.
    if (CharacterMover* m = motor.get()) m->canControl = false;
    co_await wait(0.5f);
    if (CharacterStatus* s = status()) s->dodge = false;
    recover = true;
    if (CharacterMover* m = motor.get()) m->canControl = true;
    // Recovery starts from zero after each roll, so progress counted before the roll is not
    // carried over.
    recoverStamina = 0;
    dodging = false;
}

}  // namespace bb
