// The few values that live for the whole run and travel between scenes. Nothing
// else in the game is global; each value names the one script that writes it.
#pragma once

namespace bb::shared {

// Selected character, 0 to 3: written by the showroom (`gameplay`), read by every
// per-character array of the level (players, arrows, models, ...).
inline int count = 0;

// Player side, 0 robot, 1 monster: written by the main menu (`mainmenu`), read by
// the combat scripts.
inline int choice = 0;

// Game overs since the last success, skip or trip home: written by the level
// controller (`QuestManager`) only; it survives scene loads so a restarted level
// knows to offer the skip.
inline int skipvalue = 0;

// The menu's intro video plays while set: true at program start, cleared by the
// menu's video script (`PlayVideo`) on its first visit and by the showroom.
inline bool firstLaunch = true;

// The logo scene's flag of the same name (`LogoPresetation`): true at program start,
// cleared by the showroom, read by nobody.
inline bool logoFirstLaunch = true;

}  // namespace bb::shared
