// The hostile AI: notices the player (its follow target, or the object with the
// kit's player tag) within detectRange, runs to it, attacks from approachDistance, gives up
// beyond detectRange + lostSight; casts a skill when asked.
#pragma once
#include "platform/kit/character_ai.h"

namespace bb {

class EnemyAI : public CharacterAI {
public:
    // ---- designer fields ---------------------------------------------------------
    Ref<Transform> followTarget;  // the player it goes for (found by tag when empty)
    float lostSight = 10;         // extra distance before it gives up a target

    static void reflect(ClassBuilder<EnemyAI>& c);

    // Casts a skill at the target: closes in to skillDistance, plays the animation,
    // after castTime spawns the template (its DamageDealer set up for this side),
    // then rests delayTime. Without a target the skill is not cast.
    void ActivateSkill(GameObject* skillPrefab, float castTime, float delayTime, const std::string& animationName,
                       float skillDistance);
    bool casting() const { return skillPhase_ != 0; }

    void update() override;

private:
    Transform* target();
    void stepSkill(Transform& target, float dt);
    bool engaged_ = false;
    // the skill asked for
    int skillPhase_ = 0;  // 0 none, 1 closing in, 2 casting, 3 resting
    Ref<GameObject> skillPrefab_;
    float skillCast_ = 0, skillDelay_ = 0, skillDistance_ = 0, skillTimer_ = 0;
    std::string skillAnimation_;
};

}  // namespace bb
