/*
 * Runs a race in which alternating taps on two buttons keep the pupil moving. Setting starts a
 * timed sequence that shows the start signal, sets the classmates going and reveals the buttons.
 * Each tap that is due refills a one-second allowance through Move, and update spends it while
 * stepping toward the target. Crossing the finish trigger adds the pupil to Positions, and Check
 * then starts the winning or losing sequence from whoever stands first there.
 */
#include "activities/Running.h"

#include <algorithm>

#include "activities/KidRunning.h"
#include "activities/activity_helpers.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "levelplay/NextActivate.h"
#include "levelplay/QuestManager.h"
#include "platform/log.h"
#include "platform/physics/colliders.h"
#include "platform/time.h"

namespace bb {

namespace {
void scaleTo(const Ref<GameObject>& g, float s) {
    if (g) g->transform().setLocalScale({s, s, s});
}
}  // namespace

void Running::reflect(ClassBuilder<Running>& c) {
    c.field("QuestM", &Running::QuestM)
        .field("LeftButton", &Running::LeftButton)
        .field("RightButton", &Running::RightButton)
        .field("Hero", &Running::Hero)
        .field("Anim", &Running::Anim)
        .field("Run", &Running::Run)
        .field("Speed", &Running::Speed)
        .field("Target", &Running::Target)
        .field("AllowRun", &Running::AllowRun)
        .field("value", &Running::value)
        .field("Kid1", &Running::Kid1)
        .field("Kid2", &Running::Kid2)
        .field("Kid3", &Running::Kid3)
        .field("Kid4", &Running::Kid4)
        .field("Audience1", &Running::Audience1)
        .field("Audience2", &Running::Audience2)
        .field("Audience3", &Running::Audience3)
        .field("CountText", &Running::CountText)
        .field("Positions", &Running::Positions)
        .field("ApplauseSound", &Running::ApplauseSound)
        .field("LevelFailSound", &Running::LevelFailSound)
        .op("Setting", &Running::Setting)
        .op("Left", &Running::Left)
        .op("Right", &Running::Right)
        .op("Move", &Running::Move)
        .op("Check", &Running::Check);
}

void Running::start() {
    QuestM = findObjectOfType<QuestManager>();
    for (auto& sign : CountText) setShown(sign, false);
    setShown(LeftButton, false);
    setShown(RightButton, false);
}

void Running::Setting() { startSequence(StartRunning()); }

// The signal appears one second after the call and stays for one second, so classmates and buttons
// are released together at about two seconds. Until then the hidden buttons keep the pupil from
// starting early.
Sequence Running::StartRunning() {
    co_await wait(1.0f);
    // Entry 3 needs at least four signs; with fewer, signal stays null, the log says so and the
    // race still starts.
    GameObject* signal = CountText.size() > 3 ? CountText[3].get() : nullptr;
    if (CountText.size() <= 3) logf("Running: CountText has no start signal (entry 3 of {})", CountText.size());
    setShown(signal, true);
    co_await wait(1.0f);
    setShown(signal, false);
    for (auto* kid : {&Kid1, &Kid2, &Kid3, &Kid4})
        if (GameObject* g = kid->get())
            if (auto* runner = g->getComponent<KidRunning>()) runner->moving = true;
    for (auto* a : {&Audience1, &Audience2, &Audience3}) setFlag(*a, "Celeb2", true);
    // Run starts out false, which makes the right button the first one due, so it gets the large
    // scale.
    scaleTo(RightButton, kDueScale);
    setShown(LeftButton, true);
    setShown(RightButton, true);
}

// ---- the two buttons ----------------------------------------------------------------------------

void Running::Right() {
    scaleTo(RightButton, kDoneScale);
    scaleTo(LeftButton, kDueScale);
    // Repeating the same side buys nothing. From Run false, the taps right, right, left call Move
    // on the first and third: the first sets Run, the second finds it set, and the third clears
    // it.
    if (!Run) {
        Move();
        Run = true;
    }
}

void Running::Left() {
    scaleTo(RightButton, kDueScale);
    scaleTo(LeftButton, kDoneScale);
    if (Run) {
        Move();
        Run = false;
    }
}

void Running::Move() {
    setFlag(Anim, "run", true);
    value = 1;  // a fresh second, not added to what is left
    AllowRun = true;
}

// ---- running and the finish ----------------------------------------------------------------------

void Running::update() {
    if (!AllowRun) return;
    float dt = engine().time().deltaTime();
    value -= dt;
    if (value > 0) {
        setFlag(Anim, "run", true);
        if (Target) transform().setPosition(moveTowards(transform().position(), Target->transform().position(), Speed * dt));
    } else if (value + dt > 0) {
        setFlag(Anim, "run", false);  // once, as the second runs out
    }
}

void Running::onTriggerEnter(Collider& other) {
    if (!other.compareTag("FinalNextPoint") || finished_) return;
    finished_ = true;
    // Must come before Check, which reads the finishing order from this list.
    Positions.push_back(Ref<GameObject>(&gameObject()));
    setFlag(Anim, "run", false);
    AllowRun = false;
    setShown(LeftButton, false);
    setShown(RightButton, false);
    Check();
}

void Running::Check() {
    logLine("Check");
    // Being first is what wins: an empty list, an unset Hero or another object at the front all
    // lead to Fail.
    if (!Positions.empty() && Hero && Positions.front() == Hero) {
        logLine("Success");
        startSequence(Success());
    } else {
        startSequence(Fail());
        logLine("Failed");
    }
}

Sequence Running::Success() {
    if (QuestM) QuestM->ControlsOff();
    co_await wait(1.0f);
    playOneShot(*this, ApplauseSound, 1.0f);
    setFlag(Anim, "Celeb", true);
    reportSuccess(*this, QuestM.get());
}

// The sound and the losing animation start at once, and the second's wait lets them play before
// the game-over call.
Sequence Running::Fail() {
    if (QuestM) QuestM->ControlsOff();
    playOneShot(*this, LevelFailSound, 1.0f);
    setFlag(Anim, "Lose", true);
    co_await wait(1.0f);
    if (QuestM) QuestM->GameOver();
}

}  // namespace bb
