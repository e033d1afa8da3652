#include "activities/ChemistryLab.h"
#include "activities/ChemistryPracticle.h"
#include "activities/Exercise.h"
#include "activities/KidRunning.h"
#include "activities/MultipleChoice.h"
#include "activities/PointWalker.h"
#include "activities/Running.h"
#include "activities/ThrowBall.h"
#include "activities/TouchObjects.h"

namespace bb {

void registerActivitiesClasses() {
    auto& r = ClassRegistry::get();
    r.add<MultipleChoice>("MultipleChoice");
    r.add<Exercise>("Exercise");
    r.add<ChemistryPracticle>("ChemistryPracticle");
    r.add<ChemistryLab>("ChemistryLab");
    r.add<Chemical>("Chemical");
    r.add<TouchObjects>("TouchObjects");
    r.add<Running>("Running");
    r.add<KidRunning>("KidRunning");
    r.add<PointWalker>("PointWalker");
    r.add<ThrowBall>("ThrowBall");
    r.add<BasketBall>("BasketBall");
}

}  // namespace bb
