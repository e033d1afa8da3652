// The level cut-scene director: the opening shot of each school level and the
// teacher's dialogue after the task box. The plain opening shots are here; the
// dialogues and the other openings come with the cut-scenes.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class LevelCutScenes : public Behaviour {
public:
    Ref<GameObject> TablePoint;                    // marker at the laboratory table
    Ref<GameObject> WhiteBoardPoint;               // marker at the white board
    std::vector<Ref<GameObject>> Level1Cameras;    // cut-scene cameras, index 0 used by the opening
    std::vector<Ref<GameObject>> Level3Cameras;
    std::vector<Ref<GameObject>> Level5Cameras;
    std::vector<Ref<GameObject>> Level7Cameras;

    static void reflect(ClassBuilder<LevelCutScenes>& c);

    // Openings, started by the level controller's quest set-up.
    void Level1();
    void Level2();
    void Level3();
    void Level4();
    void Level5();
    void Level6();
    void Level7();
    void Level8();
    // Dialogues, started by the task box's OK.
    void Level1Second();
    void Level3Second();
    void Level4Second();
    void Level5Second();
    void Level6Second();
    void Level7Second();

private:
    // Controls off; camera 0 on for 4 s; camera 0 off; the task box.
    Sequence plainOpening(std::vector<Ref<GameObject>> cameras);
};

}  // namespace bb
