/*
 * Turns a tap in the class-selection scene into door or board actions. Each frame update asks
 * tapThisFrame for a tap and passes its position to checkTouch, which finds the object there and
 * acts on its tag. The cutscene script is looked up on this same object, and the steps that need
 * it are skipped when it is absent.
 */
#include "activities/TouchClassSelection.h"

#include "activities/PointWalker.h"
#include "activities/TouchObjects.h"
#include "core/script_helpers.h"
#include "cutscenes/ClassSelectionCutScene.h"
#include "platform/anim/animator.h"
#include "platform/input.h"

namespace bb {

void TouchClassSelection::reflect(ClassBuilder<TouchClassSelection>& c) {
    c.field("MainDoor", &TouchClassSelection::MainDoor).field("ClassSelectionPanel", &TouchClassSelection::ClassSelectionPanel);
}

void TouchClassSelection::update() {
    Vec2 pos;
    if (tapThisFrame(engine().input(), pos)) checkTouch(pos);
}

void TouchClassSelection::checkTouch(Vec2 pos) {
    GameObject* tapped = objectAtScreenPoint(engine(), pos);
    if (!tapped) return;
    GameObject& obj = *tapped;
    auto* scene = getComponent<ClassSelectionCutScene>();

    if (obj.tag() == "Door") {
        if (obj.name() == "MainDoor") {
            ++MainDoor;
            if (auto* door = obj.getComponent<Animator>()) door->setEnabled(true);
        }
        // The first tap on the main door only enables its Animator; the second brings the count to
        // 2, starts the hero walking and untags the door.
        if (MainDoor == 2) {
            obj.setTag("Untagged");
            if (scene) {
                setShown(scene->DoorInstruction, false);
                if (GameObject* hero = scene->Hero.get())
                    if (auto* walker = hero->getComponent<PointWalker>()) walker->moving = true;
                if (GameObject* model = scene->HeroAnim.get())
                    if (auto* anim = model->getComponentInChildren<Animator>()) anim->setBool("run", true);
            }
        }
        logLine("ok");
    }
    if (obj.tag() == "LevelSelection") {
        if (scene) setShown(scene->ClassInstruction, false);
        setShown(ClassSelectionPanel, true);
    }
}

}  // namespace bb
