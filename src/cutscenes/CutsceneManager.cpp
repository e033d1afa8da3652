/*
 * Registers the camera rig's started flag, quest number and speed as named fields of the class.
 */
#include "cutscenes/CutsceneManager.h"

namespace bb {

void CutsceneManager::reflect(ClassBuilder<CutsceneManager>& c) {
    c.field("started", &CutsceneManager::started)
        .field("questNo", &CutsceneManager::questNo)
        .field("speed", &CutsceneManager::speed);
}

void CutsceneManager::StartCutscene(int, float) {}

}  // namespace bb
