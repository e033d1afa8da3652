/*
 * Hunts a target, and runs a requested skill in place of plain attacks. update resolves the
 * target, decides whether the enemy is engaged, and then either steps the skill or calls fight.
 * ActivateSkill only stores the request and sets skillPhase_ to 1; stepSkill carries it through
 * closing in, casting and resting over the following frames. Losing the target or the engagement
 * cancels it.
 */
#include "platform/kit/enemy_ai.h"

#include "platform/kit/character_status.h"
#include "platform/kit/kit_rules.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace bb {

void EnemyAI::reflect(ClassBuilder<EnemyAI>& c) {
    c.field("followTarget", &EnemyAI::followTarget).field("lostSight", &EnemyAI::lostSight);
}

Transform* EnemyAI::target() {
    Transform* t = followTarget.get();
    if (t && !t->gameObject().activeInHierarchy()) t = nullptr;
    if (!t && engine().time().time() >= nextSearch_) {
        nextSearch_ = engine().time().time() + 0.25;
        const std::string& player = kitRules().playerTag;
        if (GameObject* p = player.empty() ? nullptr : findWithTag(player)) followTarget = &p->transform();
        t = followTarget.get();
    }
    // A dead target counts as none, but followTarget still holds it, so a revived player is hunted
    // again.
    if (t)
        if (auto* s = t->gameObject().getComponentInParent<CharacterStatus>(); s && s->dead) t = nullptr;
    return t;
}

void EnemyAI::update() {
    float dt = engine().time().deltaTime();
    if (dt <= 0) return;
    if (frozen()) {
        stand();
        return;
    }
    Transform* t = target();
    float dist = t ? flatDistance(transform().position(), t->position()) : 0;
    // Noticed within detectRange; kept until it is lostSight further away.
    if (t && !engaged_ && dist <= detectRange) engaged_ = true;
    // The wider limit prevents flicker at the edge: with detectRange 20 and lostSight 10, a target
    // noticed at 20 is kept up to 30.
    if (!t || (engaged_ && dist > detectRange + lostSight)) engaged_ = false;
    if (!engaged_) {
        followState = 2;
        skillPhase_ = 0;
        castTimer_ = -1;
        stand();
        return;
    }
    if (skillPhase_ != 0) {
        stepSkill(*t, dt);
        return;
    }
    fight(*t, kitRules().enemyTag.c_str(), dt);
}

void EnemyAI::ActivateSkill(GameObject* skillPrefab, float castTime, float delayTime, const std::string& animationName,
                            float skillDistance) {
    // A request during a running skill is dropped, not queued.
    if (!skillPrefab || skillPhase_ != 0) return;
    skillPrefab_ = skillPrefab;
    skillCast_ = castTime;
    skillDelay_ = delayTime;
    skillAnimation_ = animationName;
    skillDistance_ = skillDistance;
    skillPhase_ = 1;
    castTimer_ = -1;  // a skill replaces a plain blow that was under way
}

void EnemyAI::stepSkill(Transform& t, float dt) {
    Vec3 here = transform().position();
    switch (skillPhase_) {
        case 1:
            if (flatDistance(here, t.position()) > skillDistance_) {
                followState = 0;
                // Aims a little inside the range, 4.5 for a distance of 5, so the check above
                // passes on arrival.
                moveTowards(t.position(), skillDistance_ * 0.9f, dt);
                return;
            }
            followState = 1;
            turnTowards(transform(), t.position() - here, 720);
            stand();
            anim().playAttack(skillAnimation_);
            skillPhase_ = 2;
            skillTimer_ = skillCast_;
            return;
        case 2:
            stand();
            skillTimer_ -= dt;
            if (skillTimer_ > 0) return;
            // The template leaves along the enemy's present rotation; this phase does not turn it
            // after the target.
            if (GameObject* templ = skillPrefab_.get()) spawnAttack(*templ, transform().rotation(), kitRules().enemyTag.c_str());
            skillPhase_ = 3;
            skillTimer_ = skillDelay_;
            return;
        default:
            stand();
            skillTimer_ -= dt;
            if (skillTimer_ <= 0) skillPhase_ = 0;
    }
}

}  // namespace bb
