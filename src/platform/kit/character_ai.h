// What the enemy and companion AIs share: moving to a target, facing it and
// attacking it when close, animated by flags or legacy clips.
#pragma once
#include <string>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/behaviour.h"
#include "platform/kit/character_status.h"  // Required for: status_ (a Ref needs the whole class)
#include "platform/kit/locomotion.h"

namespace bb {

template <class C>
class ClassBuilder;
class Animator;

class CharacterAI : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    Ref<GameObject> mainModel;              // the animated model (default: this object)
    bool useAnimStates = true;              // flags on `animator`, or legacy clips on the model
    Ref<Animator> animator;                 // default: the first below the model
    AssetRef<AnimationClip> movingAnimation;
    AssetRef<AnimationClip> idleAnimation;
    std::vector<AssetRef<AnimationClip>> attackAnimation;  // the first is played on each attack
    Ref<GameObject> attackPrefab;           // spawned at the attack point (a DamageDealer); none: a blow
    Ref<Transform> attackPoint;             // default: this object
    float speed = 3;                        // units per second
    float detectRange = 15;                 // notices targets this close
    float approachDistance = 2;             // attacks from this close
    float attackDelay = 1.5f;               // seconds between attacks
    float attackCast = 0.3f;                // wind-up from the animation to the blow
    int followState = 2;                    // 0 moving to the target, 1 attacking, 2 no target (idle)

    static void reflect(ClassBuilder<CharacterAI>& c);

    void start() override;

protected:
    // One frame of closing in on target and attacking it; the side's tag goes on
    // the attack object.
    void fight(Transform& target, const char* sideTag, float dt);
    void moveTowards(Vec3 point, float stopAt, float dt);
    void stand();
    // The attack object made from a template at the attack point, set up for the side
    // with this character's attack values.
    void spawnAttack(GameObject& templ, Quat facing, const char* sideTag);
    void setMoving(bool moving);
    bool frozen() const;
    CharacterAnimation anim() const;
    // Told when an attack starts (a companion shouts).
    virtual void attacking() {}

    Ref<CharacterStatus> status_;
    float attackTimer_ = 0;    // until the next attack may start
    float castTimer_ = -1;     // until a started blow lands (< 0: none under way)
    Ref<Transform> castTarget_;
    std::string castSide_;     // the side of the blow under way
    float fall_ = 0;
    bool grounded_ = false;
    int animShown_ = -1;       // what the animation shows: 0 idle, 1 moving
    double nextSearch_ = 0;    // targets are looked for a few times a second, not every frame

private:
    void land(Transform& target, const char* sideTag);
    // A horizontal step while gravity pulls.
    void moveAndFall(Vec3 step, float dt);
    Transform& attackFrom() const { return attackPoint ? *attackPoint : transform(); }
};

}  // namespace bb
