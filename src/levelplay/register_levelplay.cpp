/*
 * Adds the level-play behaviours to the shared class registry, each under a string equal to its
 * class name. The template argument supplies the type and the string the name it is filed under,
 * so the two must be changed together. A new behaviour needs both its header above and a line in
 * the function below.
 */
#include "levelplay/CanvasScript.h"
#include "levelplay/ControllsOff.h"
#include "levelplay/EnableDisableObjects.h"
#include "levelplay/Fadeinout.h"
#include "levelplay/HealthBarFill.h"
#include "levelplay/HomePopUp.h"
#include "levelplay/NewHealthBarC.h"
#include "levelplay/NextActivate.h"
#include "levelplay/NotifierPlacement.h"
#include "levelplay/OffObjects.h"
#include "levelplay/OnoffObjectsLevel.h"
#include "levelplay/PanelCover.h"
#include "levelplay/QuestManager.h"
#include "levelplay/QuestProgress.h"
#include "levelplay/Quests.h"
#include "levelplay/StopOnDetect.h"
#include "levelplay/Tutorials.h"
#include "levelplay/VehicleSuccess.h"
#include "levelplay/arrow.h"
#include "levelplay/CollectionQuest.h"
#include "levelplay/FreeQuests.h"
#include "levelplay/MinimapMark.h"
#include "levelplay/Pointer.h"
#include "levelplay/PointsAndDestinations.h"
#include "levelplay/QuestTriggerNewC.h"
#include "levelplay/Target.h"
#include "levelplay/TutorialScript.h"

namespace bb {

// Must run before anything looks one of these classes up by name.
void registerLevelplayClasses() {
    auto& r = ClassRegistry::get();
    r.add<QuestManager>("QuestManager");
    r.add<Quests>("Quests");
    r.add<Fadeinout>("Fadeinout");
    r.add<QuestProgress>("QuestProgress");
    r.add<NewHealthBarC>("NewHealthBarC");
    r.add<VehicleSuccess>("VehicleSuccess");
    r.add<EnableDisableObjects>("EnableDisableObjects");
    r.add<OnoffObjectsLevel>("OnoffObjectsLevel");
    r.add<OffObjects>("OffObjects");
    r.add<PanelCover>("PanelCover");
    r.add<NotifierPlacement>("NotifierPlacement");
    r.add<NextActivate>("NextActivate");
    r.add<ControllsOff>("ControllsOff");
    // The class has no fields or behaviour of its own, but is still added so that its name is
    // known.
    r.add<StopOnDetect>("StopOnDetect");
    r.add<HealthBarFill>("HealthBarFill");
    r.add<HomePopUp>("HomePopUp");
    r.add<CanvasScript>("CanvasScript");
    r.add<Tutorials>("Tutorials");
    r.add<arrow>("arrow");
    // CanvasScript and TutorialScript are added but not their base WalkThrough, which has pure
    // virtual methods and so cannot be created itself.
    r.add<TutorialScript>("TutorialScript");
    r.add<Pointer>("Pointer");
    r.add<Target>("Target");
    r.add<MinimapMark>("MinimapMark");
    r.add<PointsAndDestinations>("PointsAndDestinations");
    r.add<CollectionQuest>("CollectionQuest");
    r.add<FreeQuests>("FreeQuests");
    r.add<QuestTriggerNewC>("QuestTriggerNewC");
    // QuestClient and QuestLog are declared in QuestTriggerNewC.h, so they have no include of
    // their own.
    r.add<QuestClient>("QuestClient");
    r.add<QuestLog>("QuestLog");
}

}  // namespace bb
