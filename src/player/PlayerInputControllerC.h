// The pupil's controller. Walking comes from the kit (AttackControl reads the stick,
// CharacterMover moves); this script adds the jump with its one-second lock, the
// freeze, stamina, dash and dodge roll, and the school tasks played by walking into
// volumes (books, chairs, doors, the counting walk) or pressing their buttons.
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/anim/clip.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class Animator;
class AttackControl;
class CharacterController;
class CharacterMover;
class CharacterStatus;
class CollectionQuest;
class CompanionAI;
class FreeQuests;
class PointsAndDestinations;
class QuestManager;

struct DodgeSetting {
    bool canDodgeRoll = false;
    float staminaUse = 25;
    AssetRef<AnimationClip> dodgeForward, dodgeLeft, dodgeRight, dodgeBack;
    Ref<GameObject> pickpartical;

    static void reflect(RecordBuilder<DodgeSetting>& r);
};

class PlayerInputControllerC : public Behaviour {
public:
    // ---- controls ------------------------------------------------------------------
    Ref<GameObject> mainModel;       // taken from the status component when unset
    Ref<GameObject> player;          // the animated model (jump state, CharacterIK)
    Ref<CharacterMover> motor;       // found at start
    Ref<CharacterController> controller;
    bool useAnimStates = true;       // copied from AttackControl at start
    bool alwJump = false;            // a jump is under way
    float walkSpeed = 6, sprintSpeed = 12;  // not read
    bool canSprint = true;           // not read
    bool sprint = false;             // the dash drains while set
    float maxStamina = 1.0f;
    float stamina = 1.0f;
    float useStamina = 0.04f;        // seconds between two drain steps
    float staminaRecover = 1.4f;
    bool recover = false;
    float recoverStamina = 0;
    bool dodging = false;
    DodgeSetting dodgeRollSetting;
    bool tutorial = true;            // cleared at start
    int tutorialprogress = 0;
    Ref<QuestManager> questM;
    Ref<FreeQuests> freeQ;
    Ref<CompanionAI> aifriend;
    Ref<CollectionQuest> colQuest;
    Ref<PointsAndDestinations> pointAndDest;
    Ref<GameObject> gameManager;
    Ref<GameObject> HomePopUp;       // the home pop-up image, hidden at start

    // ---- school tasks --------------------------------------------------------------
    int collectbook = 0;             // books picked up, 0 to 8
    Ref<GameObject> collectbooks;    // the pick-up button at the back table
    Ref<GameObject> collectbookpannel;
    Ref<Text> collectbooktext;
    Ref<GameObject> fronttable, backtable;
    Ref<GameObject> inhandbook, inhandchair;
    Ref<Animator> PlayerAnim;        // carries the hand IK
    AssetRef<AnimationClip> PickAnim;
    AssetRef<AudioClip> pickbooks;   // volume 0.8
    bool chairs = true;              // hands free for a chair
    int a = 0;                       // chairs delivered
    std::vector<Ref<GameObject>> dropedchairs;
    Ref<GameObject> finishline;
    Ref<GameObject> checkresult;
    bool success1 = true;            // the right door may still win
    Ref<GameObject> countchildfinish;
    Ref<Image> childcountques;
    Ref<GameObject> wrongAnsbtn1, wrongAnsbtn2, wrongAnsbtn3, trueAnsbtn;
    Ref<GameObject> chosenFood;
    bool eats = false;               // the eat button is meant for this pupil
    bool runr = false;
    std::string EatingAnim = "Enter Anim Name";
    bool showHomePopUp = false;      // not read

    static void reflect(ClassBuilder<PlayerInputControllerC>& c);
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    Sequence jumping();
    Sequence Dasher();
    void StaminaRecovery();
    Sequence DodgeRoll(std::string anim);  // a clip name

    void Successful();
    void CollectBooks();
    void MatchChairResult();
    void Rightanswer();
    void Wronganswer1();
    void Wronganswer2();
    void Wronganswer();
    void Sleep();
    Sequence Eating();
    Sequence SleepRoutineForChild2();

private:
    CharacterStatus* status() const;
    AttackControl* controls() const;
    Animator* playerAnimator();
    void setHandIk(bool on);
    void notify(const std::string& text);
    void lose();
    Sequence shortSleep();
    Sequence longSleep();

    bool waterEnded_ = false;  // the water has ended this level once
};

}  // namespace bb
