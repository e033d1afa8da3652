#include "cutscenes/ClassmateLooks.h"

#include <algorithm>

#include "core/character_model.h"
#include "core/shared_values.h"

namespace bb {

void ClassmateLooks::reflect(ClassBuilder<ClassmateLooks>& c) { c.field("people", &ClassmateLooks::people); }

void ClassmateLooks::awake() {
    const int chosen = shared::count;
    if (chosen < 1 || chosen > 3) return;  // look 0 chosen: every look is where it was made
    std::vector<CharacterModel*> all;
    gameObject().getComponentsInChildren<CharacterModel>(all, true);
    for (const Ref<GameObject>& p : people) {
        if (!p) continue;
        std::vector<CharacterModel*> more;
        p->getComponentsInChildren<CharacterModel>(more, true);
        all.insert(all.end(), more.begin(), more.end());
    }
    // Each one swapped once, however it was reached.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (CharacterModel* m : all) {
        // The action quests' hero is the player, not a classmate.
        if (!m->teacher.empty() || m->gameObject().tag() == "Player") continue;
        if (m->gameObject().findChild("Model")) continue;  // built already: too late to dress
        if (m->pupil == chosen) m->pupil = 0;
        else if (m->pupil == 0) m->pupil = chosen;
    }
}

}  // namespace bb
