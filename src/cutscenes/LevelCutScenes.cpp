#include "cutscenes/LevelCutScenes.h"

#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "levelplay/Quests.h"

namespace bb {

void LevelCutScenes::reflect(ClassBuilder<LevelCutScenes>& c) {
    c.field("TablePoint", &LevelCutScenes::TablePoint)
        .field("WhiteBoardPoint", &LevelCutScenes::WhiteBoardPoint)
        .field("Level1Cameras", &LevelCutScenes::Level1Cameras)
        .field("Level3Cameras", &LevelCutScenes::Level3Cameras)
        .field("Level5Cameras", &LevelCutScenes::Level5Cameras)
        .field("Level7Cameras", &LevelCutScenes::Level7Cameras)
        .op("Level1", &LevelCutScenes::Level1)
        .op("Level2", &LevelCutScenes::Level2)
        .op("Level3", &LevelCutScenes::Level3)
        .op("Level4", &LevelCutScenes::Level4)
        .op("Level5", &LevelCutScenes::Level5)
        .op("Level6", &LevelCutScenes::Level6)
        .op("Level7", &LevelCutScenes::Level7)
        .op("Level8", &LevelCutScenes::Level8)
        .op("Level1Second", &LevelCutScenes::Level1Second)
        .op("Level3Second", &LevelCutScenes::Level3Second)
        .op("Level4Second", &LevelCutScenes::Level4Second)
        .op("Level5Second", &LevelCutScenes::Level5Second)
        .op("Level6Second", &LevelCutScenes::Level6Second)
        .op("Level7Second", &LevelCutScenes::Level7Second);
}

void LevelCutScenes::Level1() { startSequence(plainOpening(Level1Cameras)); }
void LevelCutScenes::Level3() { startSequence(plainOpening(Level3Cameras)); }
void LevelCutScenes::Level5() { startSequence(plainOpening(Level5Cameras)); }
void LevelCutScenes::Level7() { startSequence(plainOpening(Level7Cameras)); }

Sequence LevelCutScenes::plainOpening(std::vector<Ref<GameObject>> cameras) {
    if (auto* qm = getComponent<QuestManager>()) qm->ControlsOff();
    Ref<GameObject> cam = cameras.empty() ? Ref<GameObject>() : cameras[0];
    setShown(cam, true);
    co_await wait(4.0f);
    setShown(cam, false);
    auto* qm = getComponent<QuestManager>();
    auto* table = getComponent<Quests>();
    if (qm && table) qm->showInfoBox(table->getStatement(), qm->questId);
}

// The remaining openings and the dialogues are filled with the cut-scenes.
void LevelCutScenes::Level2() {}
void LevelCutScenes::Level4() {}
void LevelCutScenes::Level6() {}
void LevelCutScenes::Level8() {}
void LevelCutScenes::Level1Second() {}
void LevelCutScenes::Level3Second() {}
void LevelCutScenes::Level4Second() {}
void LevelCutScenes::Level5Second() {}
void LevelCutScenes::Level6Second() {}
void LevelCutScenes::Level7Second() {}

}  // namespace bb
