// What the kit knows of the game that uses it: the tags of the two sides. The game
// sets them once at start-up, before any scene loads (a DamageDealer made earlier
// keeps the side it was made with). Empty tags: the kit knows no player and no enemies.
#pragma once
#include <string>

namespace bb {

struct KitRules {
    // The player's side: enemies go for the object with this tag, a character with it
    // that dies is hidden for revive rather than removed, and a DamageDealer's side is
    // this until its Setting says otherwise.
    std::string playerTag;
    // The hostile side: companions fight characters with this tag; enemies' attacks
    // carry it.
    std::string enemyTag;
};

void setKitRules(KitRules rules);
const KitRules& kitRules();

}  // namespace bb
