#include "levelplay/CanvasScript.h"
#include "levelplay/ControllsOff.h"
#include "levelplay/EnableDisableObjects.h"
#include "levelplay/Fadeinout.h"
#include "levelplay/HealthBarFill.h"
#include "levelplay/HomePopUp.h"
#include "levelplay/NewHealthBarC.h"
#include "levelplay/NextActivate.h"
#include "levelplay/OffObjects.h"
#include "levelplay/OnoffObjectsLevel.h"
#include "levelplay/QuestManager.h"
#include "levelplay/QuestProgress.h"
#include "levelplay/Quests.h"
#include "levelplay/StopOnDetect.h"
#include "levelplay/Tutorials.h"
#include "levelplay/VehicleSuccess.h"
#include "levelplay/arrow.h"

namespace bb {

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
    r.add<NextActivate>("NextActivate");
    r.add<ControllsOff>("ControllsOff");
    r.add<StopOnDetect>("StopOnDetect");
    r.add<HealthBarFill>("HealthBarFill");
    r.add<HomePopUp>("HomePopUp");
    r.add<CanvasScript>("CanvasScript");
    r.add<Tutorials>("Tutorials");
    r.add<arrow>("arrow");
}

}  // namespace bb
