/*
 * Runs a ball-throwing game around a marker that sweeps along a bar. BallHit freezes the marker,
 * takes its value and sets allow; the next update then calls shoot, which picks the forces from
 * that value. Meanwhile NextHit waits for the ball to fly, shows a miss if no goal was scored, and
 * either puts the ball back for another throw or calls Check. Goals are counted in the trigger
 * handler, which reports success as soon as the needed number is reached.
 */
#include "activities/ThrowBall.h"

#include "activities/activity_helpers.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/camera/director.h"
#include "platform/log.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/time.h"

namespace bb {

void ThrowBall::reflect(ClassBuilder<ThrowBall>& c) {
    c.field("QuestM", &ThrowBall::QuestM)
        .field("Direction", &ThrowBall::Direction)
        .field("ThrowForceinX", &ThrowBall::ThrowForceinX)
        .field("ThrowForceinY", &ThrowBall::ThrowForceinY)
        .field("ThrowForceinZ", &ThrowBall::ThrowForceinZ)
        .field("allow", &ThrowBall::allow)
        .field("BallPosition", &ThrowBall::BallPosition)
        .field("ApplauseSound", &ThrowBall::ApplauseSound)
        .field("BallHitSound", &ThrowBall::BallHitSound)
        .field("Goal", &ThrowBall::Goal)
        .field("Throw", &ThrowBall::Throw)
        .field("GoalImage", &ThrowBall::GoalImage)
        .field("ThrowImage", &ThrowBall::ThrowImage)
        .field("GoalText", &ThrowBall::GoalText)
        .field("ThrowText", &ThrowBall::ThrowText)
        .field("GoalImageEffect", &ThrowBall::GoalImageEffect)
        .field("MissedImageEffect", &ThrowBall::MissedImageEffect)
        .field("GoalDone", &ThrowBall::GoalDone)
        .field("Scroll", &ThrowBall::Scroll)
        .field("allowScroll", &ThrowBall::allowScroll)
        .field("Speed", &ThrowBall::Speed)
        .field("dir", &ThrowBall::dir)
        .field("HitButton", &ThrowBall::HitButton)
        .field("ScrollValue", &ThrowBall::ScrollValue)
        .field("MinValue", &ThrowBall::MinValue)
        .field("MaxValue", &ThrowBall::MaxValue)
        .field("Target", &ThrowBall::Target)
        .field("WrongThrowForceinX", &ThrowBall::WrongThrowForceinX)
        .field("WrongThrowForceinY", &ThrowBall::WrongThrowForceinY)
        .op("BallHit", &ThrowBall::BallHit)
        .op("Ball", &ThrowBall::Ball)
        .op("Check", &ThrowBall::Check);
}

void ThrowBall::start() { QuestM = findObjectOfType<QuestManager>(); }

// Goal1 is the score to start from, not the number of goals needed: it is displayed as it is and
// raised by one per goal. Throw1 is the number of throws available.
void ThrowBall::Setting(int Throw1, int Goal1) {
    Goal = Goal1;
    Throw = Throw1;
    setShown(GoalImage, true);
    setShown(ThrowImage, true);
    if (GoalText) GoalText->text = std::to_string(Goal);
    showThrows();
    setShown(Scroll, true);
    setShown(HitButton, true);
}

// ---- every frame: the sweep and a waiting shot ------------------------------------------------

void ThrowBall::update() {
    if (Scroll && allowScroll) {
        // The value stops at exactly 0 and 1, so the marker turns at the very ends.
        float v = Scroll->value;
        // Between the ends neither branch applies, so dir keeps the direction of the last turn.
        if (v >= 1) dir = true;
        else if (v <= 0) dir = false;
        // At Speed 10 the step is 1.0 per second, so the marker crosses the whole bar in about one
        // second; at Speed 5 it takes two.
        float step = 0.1f * static_cast<float>(Speed) * engine().time().deltaTime();
        Scroll->value = dir ? v - step : v + step;
    }
    if (allow) shoot();
}

void ThrowBall::BallHit() {
    allowScroll = false;
    allow = true;
    // Hidden until NextHit brings it back, so a second tap cannot spend another throw while this
    // one is in flight.
    setShown(HitButton, false);
    ScrollValue = Scroll ? static_cast<float>(Scroll->value) : 0.0f;
    --Throw;
    showThrows();
    playOneShot(*this, BallHitSound, 1.0f);
    startSequence(NextHit());
}

void ThrowBall::shoot() {
    // Cleared first so that one tap gives one shot, even when the method returns early for lack of
    // a body.
    allow = false;
    Vec3 target = Target ? Target->transform().position() : transform().position();
    // Points from the target to the ball, hence the minus signs in the second force. With the ball
    // at x 2, the target at x 5 and ThrowForceinX 10, Direction.x is -3 and the force is +30,
    // toward the target. Without a target it is zero and that force vanishes.
    Direction = transform().position() - target;
    Vec3 first;
    // Both limits count as a hit. With MinValue 0.4 and MaxValue 0.6, a marker at 0.6 flies right,
    // 0.7 goes high and 0.3 goes wide.
    if (ScrollValue >= MinValue && ScrollValue <= MaxValue) {
        logLine("right");
        first = {ThrowForceinX, ThrowForceinY, ThrowForceinZ};
    } else if (ScrollValue >= MaxValue) {
        logLine("wrong");
        first = {ThrowForceinX, WrongThrowForceinY, ThrowForceinZ};  // high
    } else {
        logLine("wrong");
        first = {WrongThrowForceinX, ThrowForceinY, ThrowForceinZ};  // wide
    }
    logf("({:.2f}, {:.2f}, {:.2f})", Direction.x, Direction.y, Direction.z);
    Rigidbody* body = getComponent<Rigidbody>();
    if (!body) {
        logf("ThrowBall on \"{}\": no rigid body to throw", gameObject().name());
        return;
    }
    // A kinematic body ignores forces, so this has to come before addForce.
    body->isKinematic = false;
    body->addForce(first, ForceMode::Force);
    body->addForce({-Direction.x * ThrowForceinX, -Direction.y * ThrowForceinY, -Direction.z * ThrowForceinZ},
                   ForceMode::Force);
}

void ThrowBall::onTriggerEnter(Collider& other) {
    // One goal per throw: a ball that bounces out of the goal and in again scores once.
    if (!other.compareTag("Goal") || GoalDone) return;
    playOneShot(*this, ApplauseSound, 1.0f);
    // Stays set until NextHit clears it, which also tells NextHit not to show the miss image.
    GoalDone = true;
    ++Goal;
    if (GoalText) GoalText->text = std::to_string(Goal);
    setShown(GoalImageEffect, true);
    logLine("Goal");
    if (Goal == kGoalsToWin) success();
}

// Four seconds of flight, two for the result image, then one more before the returned ball is
// visible and the bar moves again.
Sequence ThrowBall::NextHit() {
    co_await wait(4.0f);
    if (!GoalDone) setShown(MissedImageEffect, true);
    logLine("ok");
    if (QuestM && QuestM->MainCam)
        if (auto* director = QuestM->MainCam->getComponent<CameraDirector>()) director->setEnabled(false);
    if (auto* mesh = getComponent<MeshRenderer>()) mesh->setEnabled(false);
    // Stops the ball and takes away its speed and spin, so the next throw does not inherit them.
    if (auto* body = getComponent<Rigidbody>()) {
        body->isKinematic = true;
        body->velocity = {0, 0, 0};
        body->angularVelocity = {0, 0, 0};
    }
    co_await wait(2.0f);
    setShown(MissedImageEffect, false);
    setShown(GoalImageEffect, false);
    GoalDone = false;
    // The count was already lowered when the throw began, so zero here means the last throw has
    // just been played out.
    if (Throw > 0) {
        if (BallPosition) {
            transform().setPosition(BallPosition->transform().position());
            transform().setRotation(BallPosition->transform().rotation());
        }
        co_await wait(1.0f);
        if (auto* mesh = getComponent<MeshRenderer>()) mesh->setEnabled(true);
        setShown(HitButton, true);
        allowScroll = true;
    } else {
        Check();
    }
}

void ThrowBall::Check() {
    if (Goal >= kGoalsToWin) success();  // already reported at the fifth goal
    else if (QuestM) QuestM->GameOver();
}

// Spends a throw without a shot: allow is cleared, so update applies no force, while the count,
// the sound and NextHit work as in BallHit.
void ThrowBall::Ball() {
    --Throw;
    showThrows();
    playOneShot(*this, BallHitSound, 1.0f);
    allow = false;
    startSequence(NextHit());
}

void ThrowBall::showThrows() {
    if (ThrowText) ThrowText->text = std::to_string(Throw);
}

void ThrowBall::success() {
    // The winning goal and the later Check can both arrive here; the flag lets the first one
    // report.
    if (reported_) return;
    reported_ = true;
    reportSuccess(*this, QuestM.get());
}

}  // namespace bb
