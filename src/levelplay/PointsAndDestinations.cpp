/*
 * Takes the current character out of the scene one second after Action is called, and on quest 12
 * also stores the next quest and loads the scene that follows. The quest number and the character
 * come from the QuestManager; Action copies them afresh, so the delayed routine does not rely on
 * what start saw.
 */
#include "levelplay/PointsAndDestinations.h"

#include "core/keys.h"
#include "core/script_helpers.h"
#include "core/shared_values.h"
#include "levelplay/QuestManager.h"
#include "platform/settings.h"

namespace bb {

void PointsAndDestinations::reflect(ClassBuilder<PointsAndDestinations>& c) {
    c.field("questId", &PointsAndDestinations::questId)
        .field("player", &PointsAndDestinations::player)
        .field("destination", &PointsAndDestinations::destination)
        .field("objects", &PointsAndDestinations::objects)
        .field("successPoints", &PointsAndDestinations::successPoints)
        .field("counter", &PointsAndDestinations::counter)
        .op("Action", &PointsAndDestinations::Action)
        .op("showAction", &PointsAndDestinations::showAction)
        .op("pointNext", &PointsAndDestinations::pointNext)
        .op("reachedDestination", &PointsAndDestinations::reachedDestination);
}

void PointsAndDestinations::start() { copyFromController(); }

void PointsAndDestinations::copyFromController() {
    // The controller on the same object is preferred, then one found in the scene; with neither,
    // the old values stay.
    QuestManager* qm = getComponent<QuestManager>();
    if (!qm) qm = findObjectOfType<QuestManager>();
    if (!qm) return;
    questId = qm->questId;
    player = entryAt(qm->players, shared::count, "QuestManager.players");
}

void PointsAndDestinations::Action() {
    copyFromController();
    startSequence(actionRoutine());
}

Sequence PointsAndDestinations::actionRoutine() {
    co_await wait(1.0f);
    if (player) destroy(*player);
    if (questId != kStoryQuest) co_return;
    // Quest 13 and the scene name are stored before the load is requested, as this scene's scripts
    // may not outlive it.
    engine().settings().setInt(keys::Quest, kStoryQuest + 1);
    engine().settings().setText(keys::Scene, scenes::CutScene);
    engine().loadScene(scenes::Loading);
}

}  // namespace bb
