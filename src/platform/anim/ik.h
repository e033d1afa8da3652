// Pose corrections applied on top of the clips, while switched on.
//
//   Ikscript     turns the arms so the hands reach the carried object's hand points,
//                and the head towards something to look at (a book, a chair)
//   CharacterIK  turns the chest towards an aim target (or along the main camera)
//                while shooting
//
// Both work on the parts of the model they sit on (or of `animator`'s model), after
// the clips have been applied each frame. Switching one off gives the parts back to
// the clips at once; on a model without clips it puts them back as they were.
#pragma once
#include <string>

#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;
class Animator;

// What one correction remembers of a part, so it never builds on its own result.
struct IkPart {
    Ref<Transform> t;
    Quat base{1, 0, 0, 0};     // the pose before the correction
    Quat written{1, 0, 0, 0};  // what the correction wrote
    bool active = false;
    // The pose to correct this frame: the clips' new one, or the old base when
    // nothing moved the part since the last correction.
    Quat input();
    void write(Quat worldRotation);
    void release();  // back to base when the correction's value still stands
};

class Ikscript : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    Ref<Animator> animator;        // the model whose parts are turned (default: this object)
    bool ikActive = true;          // corrections on while the component is enabled
    Ref<Transform> rightHandObj;   // where the right hand goes
    Ref<Transform> leftHandObj;    // where the left hand goes
    Ref<Transform> lookObj;        // what the head turns to
    float maxHeadAngle = 60;       // degrees the head turns at most

    static void reflect(ClassBuilder<Ikscript>& c);

    void start() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    void find();
    void reach(IkPart& arm, IkPart& hand, const Transform* target);
    IkPart armR_, handR_, armL_, handL_, head_;
    bool found_ = false;
};

class CharacterIK : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    Ref<Transform> target;      // what the chest aims at; empty: along the main camera
    std::string chest = "Torso";
    float weight = 1;           // 0..1 of the full turn
    float maxAngle = 60;        // degrees the chest turns at most

    static void reflect(ClassBuilder<CharacterIK>& c);

    void start() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    IkPart chest_;
    bool found_ = false;
};

// The shortest turn taking direction a to direction b (both unit length).
Quat turnBetween(Vec3 a, Vec3 b);
// q limited to maxDegrees of turn.
Quat limitTurn(Quat q, float maxDegrees);

}  // namespace bb
