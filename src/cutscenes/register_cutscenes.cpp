#include "cutscenes/BikeCutscene.h"
#include "cutscenes/CutsceneManager.h"
#include "cutscenes/LevelCutScenes.h"

namespace bb {

void registerCutscenesClasses() {
    auto& r = ClassRegistry::get();
    r.add<LevelCutScenes>("LevelCutScenes");
    r.add<CutsceneManager>("CutsceneManager");
    r.add<BikeCutscene>("BikeCutscene");
}

}  // namespace bb
