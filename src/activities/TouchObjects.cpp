/*
 * Reads the pointer and acts on tapped objects by their tag. update takes a tap from tapThisFrame
 * and hands its position to checkTouch, which looks up the object there and drives the quest
 * manager, the cutscene script and the chemistry script found on this same object; if one is
 * missing, its steps are skipped. pointerTouch is the fuller reading, with moves and releases too.
 * Progress is kept in the tap counters and in the tags themselves, since an object set to
 * "Untagged" matches no branch.
 */
#include "activities/TouchObjects.h"

#include "activities/ChemistryLab.h"
#include "activities/ChemistryPracticle.h"
#include "activities/PointWalker.h"
#include "core/script_helpers.h"
#include "cutscenes/LevelCutScenes.h"
#include "levelplay/QuestManager.h"
#include "platform/anim/animator.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "player/VehicleCamera.h"

namespace bb {

bool tapThisFrame(const Input& in, Vec2& position) {
    if (in.isMobilePlatform()) {
        // A second finger on the screen cancels the tap, and position is left unwritten on a false
        // return.
        if (in.touchCount() != 1 || in.getTouch(0).phase != TouchPhase::Began) return false;
        position = in.getTouch(0).position;
        return true;
    }
    if (!in.getMouseButtonDown(0)) return false;
    position = in.mousePosition();
    return true;
}

bool pointerTouch(const Input& in, Touch& touch) {
    // Real touches win on any platform; the mouse stands in only off mobile with no finger down.
    if (in.touchCount() > 0) {
        touch = in.getTouch(0);
        return true;
    }
    if (in.isMobilePlatform()) return false;
    const bool down = in.getMouseButtonDown(0), up = in.getMouseButtonUp(0);
    if (!down && !up && !in.getMouseButton(0)) return false;
    touch = Touch{};
    touch.position = in.mousePosition();
    touch.deltaPosition = in.mouseDelta();
    // A press wins over a release in the same frame, and a release over movement: a button let go
    // while the mouse moves gives Ended, not Moved.
    touch.phase = down ? TouchPhase::Began
                : up   ? TouchPhase::Ended
                : (touch.deltaPosition != Vec2(0)) ? TouchPhase::Moved
                                                    : TouchPhase::Stationary;
    return true;
}

void TouchObjects::reflect(ClassBuilder<TouchObjects>& c) {
    c.field("MainDoor", &TouchObjects::MainDoor).field("a", &TouchObjects::a).field("b", &TouchObjects::b);
}

void TouchObjects::update() {
    Vec2 pos;
    if (tapThisFrame(engine().input(), pos)) checkTouch(pos);
}

void TouchObjects::checkTouch(Vec2 pos) {
    GameObject* tapped = objectAtScreenPoint(engine(), pos);
    if (!tapped) return;
    GameObject& obj = *tapped;
    QuestManager* qm = getComponent<QuestManager>();
    LevelCutScenes* scenes = getComponent<LevelCutScenes>();
    ChemistryPracticle* lab = getComponent<ChemistryPracticle>();
    auto execute = [&] {
        if (auto* chemical = obj.getComponent<Chemical>()) chemical->Execute();
    };

    if (obj.tag() == "Door") {
        if (obj.name() == "MainDoor") {
            ++MainDoor;
            if (auto* door = obj.getComponent<Animator>()) door->setEnabled(true);
        }
        // Tap one on the main door makes the count 1 and only enables its Animator; tap two makes
        // it 2 and sends the hero walking.
        if (MainDoor == 2) {
            obj.setTag("Untagged");
            if (scenes) {
                if (GameObject* hero = scenes->Hero.get())
                    if (auto* walker = hero->getComponent<PointWalker>()) walker->moving = true;
                if (Animator* anim = scenes->HeroAnim.get()) anim->setBool("run", true);
            }
        }
        logLine("ok");
    }
    if (obj.tag() == "LevelSelection" && qm) qm->OnLevelSelection();
    // The && counts b only for objects with this tag, and == 1 lets the first such tap alone start
    // the quiz.
    if (obj.tag() == "MultipleChoice" && ++b == 1) {
        obj.setTag("Untagged");
        if (scenes) setShown(scenes->WhiteBoardPoint, false);
        if (qm) qm->MultipleChoiceStart();
    }
    if (obj.tag() == "Table" && ++a == 1) {
        if (qm) setShown(qm->DirectionLight, false);
        if (scenes) setShown(scenes->TablePoint, false);
        obj.setTag("Untagged");
        if (lab) setShown(lab->TableObject, true);
        if (GameObject* main = qm ? qm->MainCam.get() : nullptr) {
            if (auto* lens = main->getComponent<Camera>()) lens->fieldOfView = 70;
            if (auto* follow = main->getComponent<VehicleCamera>()) {
                follow->distance = -0.15f;
                follow->height = 2;
                follow->Angle = 10;
            }
        }
        if (lab) lab->Instruction();
    }
    // Each test reads the tag afresh, so an object untagged by an earlier branch does not match
    // here unless a called script tagged it again.
    if (obj.tag() == "Element") {
        obj.setTag("Untagged");
        if (lab) {
            lab->ElementsUntag();
            lab->Check(obj.name());
        }
        // Runs even without a lab script, and does nothing for an object that has no Chemical.
        execute();
    }
    if (obj.tag() == "Element2") {
        obj.setTag("Untagged");
        if (lab) lab->Check2(obj.name());
        execute();
    }
    if (obj.tag() == "Element3") {
        obj.setTag("Untagged");
        if (lab) lab->Check3();
        execute();
    }
    if (obj.tag() == "Element4") {
        if (lab) lab->ElementsUntag();
        obj.setTag("Untagged");
        if (lab) lab->Check4(obj.name());
        execute();
    }
}

}  // namespace bb
