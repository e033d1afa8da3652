/*
 * Enters the activity behaviours in ClassRegistry, each under a string equal to its C++ class
 * name. The string is a separate literal, so renaming a type leaves its registered name as it was.
 * A type added here also needs the header that defines it above.
 */
#include "activities/Chemical.h"
#include "activities/ChemistryLab.h"
#include "activities/ChemistryPracticle.h"
#include "activities/Exercise.h"
#include "activities/KidRunning.h"
#include "activities/MultipleChoice.h"
#include "activities/OptionReveal.h"
#include "activities/PointWalker.h"
#include "activities/Running.h"
#include "activities/ThrowBall.h"
#include "activities/TouchObjects.h"
#include "activities/ButtonDate.h"
#include "activities/ClickMoveDropScript06.h"
#include "activities/DragDropOnTouch.h"
#include "activities/DragScript.h"
#include "activities/DrawLine.h"
#include "activities/DrawLinee.h"
#include "activities/PlayerCollisionOtherObjects.h"
#include "activities/TouchClassSelection.h"

namespace bb {

void registerActivitiesClasses() {
    auto& r = ClassRegistry::get();
    r.add<MultipleChoice>("MultipleChoice");
    r.add<OptionReveal>("OptionReveal");
    r.add<Exercise>("Exercise");
    r.add<ChemistryPracticle>("ChemistryPracticle");
    r.add<ChemistryLab>("ChemistryLab");
    r.add<Chemical>("Chemical");
    r.add<TouchObjects>("TouchObjects");
    r.add<Running>("Running");
    r.add<KidRunning>("KidRunning");
    r.add<PointWalker>("PointWalker");
    r.add<ThrowBall>("ThrowBall");
    // Has no include of its own: BasketBall is declared in ThrowBall.h, and its empty reflect
    // publishes no fields or operations.
    r.add<BasketBall>("BasketBall");
    // Taps, drags and the line pad.
    r.add<TouchClassSelection>("TouchClassSelection");
    r.add<PlayerCollisionOtherObjects>("PlayerCollisionOtherObjects");
    r.add<ClickMoveDropScript06>("ClickMoveDropScript06");
    r.add<DragDropOnTouch>("DragDropOnTouch");
    r.add<DragScript>("DragScript");
    // DrawLinee and DrawLine are two distinct types, so the type and the string must keep the same
    // spelling on each line.
    r.add<DrawLinee>("DrawLinee");
    r.add<DrawLine>("DrawLine");
    r.add<ButtonDate>("ButtonDate");
}

}  // namespace bb
