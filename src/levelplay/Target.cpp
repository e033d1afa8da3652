/*
 * Picks the player once, at start, and turns towards its current position each frame; without a
 * player it stays as it is.
 */
#include "levelplay/Target.h"

namespace bb {

void Target::reflect(ClassBuilder<Target>& c) { c.field("player", &Target::player); }

void Target::start() {
    for (GameObject* g : findGameObjectsWithTag("Player"))
        if (g->activeInHierarchy()) player = g;
}

void Target::update() {
    if (player) transform().lookAt(player->transform().position());
}

}  // namespace bb
