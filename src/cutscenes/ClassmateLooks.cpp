#include "cutscenes/ClassmateLooks.h"

#include "core/character_model.h"
#include "core/shared_values.h"

namespace bb {

void ClassmateLooks::reflect(ClassBuilder<ClassmateLooks>&) {}

void ClassmateLooks::awake() {
    const int chosen = shared::count;
    if (chosen < 1 || chosen > 3) return;  // look 0 is no classmate's
    std::vector<CharacterModel*> people;
    gameObject().getComponentsInChildren<CharacterModel>(people, true);
    for (CharacterModel* m : people) {
        // The action quests' hero is the player, not a classmate.
        if (!m->teacher.empty() || m->gameObject().tag() == "Player") continue;
        if (m->pupil == chosen) m->pupil = 0;
    }
}

}  // namespace bb
