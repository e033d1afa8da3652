/*
 * Shows two objects at the start of the level, and again whenever LevelWiseOnOffObject is called;
 * despite that name, nothing here hides them.
 */
#include "levelplay/OnoffObjectsLevel.h"

#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"

namespace bb {

void OnoffObjectsLevel::reflect(ClassBuilder<OnoffObjectsLevel>& c) {
    c.field("QuestM", &OnoffObjectsLevel::QuestM)
        .field("InsideObjectEngine", &OnoffObjectsLevel::InsideObjectEngine)
        .field("InsideObjectTrain1", &OnoffObjectsLevel::InsideObjectTrain1)
        .op("LevelWiseOnOffObject", &OnoffObjectsLevel::LevelWiseOnOffObject);
}

void OnoffObjectsLevel::start() {
    QuestM = findObjectOfType<QuestManager>();
    // A repeated call only sets both shown again, whatever level is being played.
    LevelWiseOnOffObject();
}

void OnoffObjectsLevel::LevelWiseOnOffObject() {
    setShown(InsideObjectEngine, true);
    setShown(InsideObjectTrain1, true);
}

}  // namespace bb
