/*
 * Shows one more page per press and hides the one before it, then hands over to the level
 * controller when the pages run out.
 */
#include "levelplay/Tutorials.h"

#include "core/keys.h"
#include "core/script_helpers.h"
#include "levelplay/QuestManager.h"
#include "platform/settings.h"

namespace bb {

void Tutorials::reflect(ClassBuilder<Tutorials>& c) {
    c.field("tutorialPanel", &Tutorials::tutorialPanel)
        .field("progress", &Tutorials::progress)
        .op("tutorialOk", &Tutorials::tutorialOk);
}

void Tutorials::tutorialOk() {
    engine().settings().setInt(keys::Tutorial, 0);
    GameObject* panelObject = objectOf(tutorialPanel.get());
    const int pages = panelObject ? panelObject->transform().childCount() : 0;
    // With three pages, presses at progress 0 to 2 show them and the fourth sets up the quest. A
    // missing panel counts as no pages, so progress 0 goes straight to the quest.
    if (progress > pages - 1) {
        QuestManager* qm = getComponent<QuestManager>();
        if (!qm) qm = findObjectOfType<QuestManager>();
        if (qm) qm->setQuestID(engine().settings().getInt(keys::Quest));
        setShown(panelObject, false);
        return;
    }
    setShown(panelObject, true);
    auto page = [&](int i) -> GameObject* {
        Transform* t = i >= 0 ? panelObject->transform().child(i) : nullptr;
        return t ? &t->gameObject() : nullptr;
    };
    setShown(page(progress), true);
    if (progress > 0) setShown(page(progress - 1), false);
    ++progress;
}

}  // namespace bb
