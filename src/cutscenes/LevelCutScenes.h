// The level cut-scene director: the opening shot of each school level and the
// teacher's dialogue after the task box.
//
// The operations count levels from 1 while quest ids count from 0: `Level1` opens
// quest 0 and `Level8` quest 7. The level controller's `levelno` is the quest id,
// so `Startok` with levelno 0 starts `Level1Second`. The sequences below are named
// after the operation (dialogue numbers), never after the quest.
#pragma once
#include <string>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/audio/audio_clip.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Animator;
class QuestManager;

class LevelCutScenes : public Behaviour {
public:
    Ref<GameObject> Hero;                          // moved by the ball throw's dialogue
    Ref<Animator> HeroAnim;                        // not used by the sequences
    Ref<GameObject> MainCam;                       // carries the camera-blend director
    Ref<GameObject> HeroCanvas;                    // the hero's speech bubble
    AssetRef<AnimationClip> TalkingAnimation;      // its name is the teachers' talking state (looped while she talks)
    Ref<GameObject> Level0BusModel;
    std::vector<Ref<GameObject>> Level0Cameras;    // 0 the bus, 1 the pupils
    std::vector<Ref<GameObject>> Level0Kids;
    std::vector<Ref<GameObject>> Level1Cameras;
    Ref<GameObject> TeacherLevel1Canvas;
    Ref<Animator> TeacherLevel1Animator;
    Ref<GameObject> WhiteBoardPoint;               // marker at the white board
    std::vector<Ref<GameObject>> Level2Cameras;    // 0 and 1
    std::vector<Ref<GameObject>> Level2Models1;    // the running crowd
    std::vector<Ref<Animator>> Level2Animator;
    std::vector<Ref<GameObject>> Level2Models2;    // shown after the fade
    Ref<GameObject> TablePoint;                    // marker at the laboratory table
    std::vector<Ref<GameObject>> Level3Cameras;
    Ref<GameObject> TeacherLevel3Canvas;
    Ref<Animator> TeacherLevel3Animator;
    std::vector<Ref<GameObject>> Level4Cameras;
    Ref<GameObject> TeacherLevel4Canvas;
    Ref<Animator> TeacherLevel4Animator;
    std::vector<Ref<GameObject>> Level5Cameras;
    Ref<GameObject> TeacherLevel5Canvas;
    Ref<Animator> TeacherLevel5Animator;
    std::vector<Ref<GameObject>> Level6Cameras;
    Ref<GameObject> TeacherLevel6Canvas;
    Ref<Animator> TeacherLevel6Animator;
    std::vector<Ref<GameObject>> Level7Cameras;
    Ref<GameObject> TeacherLevel7Canvas;
    Ref<Animator> TeacherLevel7Animator;
    Ref<GameObject> Ball;                          // carries the ball throw
    Ref<GameObject> PlayerPosition;                // where the hero throws from
    std::vector<Ref<GameObject>> Level8Cameras;    // 0 and 1
    // Voice clips: 0 greeting, 1 task line, 2 the hero's reply (level7: 0 task, 1 reply).
    std::vector<AssetRef<AudioClip>> level1, level3, level4, level5, level6, level7;

    static void reflect(ClassBuilder<LevelCutScenes>& c);

    void Level0();
    void Level1();
    void Level2();
    void Level3();
    void Level4();
    void Level5();
    void Level6();
    void Level7();
    void Level8();
    void Level1Second();
    void Level3Second();
    void Level4Second();
    void Level5Second();
    void Level6Second();
    void Level7Second();
    void CameraBlendEnable();
    void CameraBlendDisable();

private:
    // One teacher's part of a dialogue.
    struct Teacher {
        Ref<GameObject> canvas;
        Ref<Animator> animator;
        std::vector<AssetRef<AudioClip>> clips;
    };

    Sequence level0CutScene();
    Sequence level1CutScene();
    Sequence level2CutScene();
    Sequence level4CutScene();
    Sequence level6CutScene();
    Sequence level8CutScene();
    Sequence plainOpening(std::vector<Ref<GameObject>> cameras);
    Sequence level1SecondCutScene();
    Sequence level3SecondCutScene();
    Sequence level4SecondCutScene();
    Sequence level5SecondCutScene();
    Sequence level6SecondCutScene();
    Sequence level7SecondCutScene();
    Sequence roomOrCountDialogue(Teacher t, std::string greeting, std::string task, bool teacherStays);

    QuestManager* controller() const;
    void controlsOff();
    void controlsOn();
    void infoBox();
    void fade();
    void camera(const std::vector<Ref<GameObject>>& cameras, int k, bool on);
    // The teacher talks for as long as her line `clip` sounds (one round of the talking
    // clip when no line follows), then stands idle again.
    void speaks(const Teacher& t, int clip = -1);
    Sequence quietAfter(Ref<Animator> who, int talk, float seconds);
    void say(const std::string& text, const Teacher& t, int clip);
    void opening(const Teacher& t, const std::string& greeting);
    void notifyOff();
    Teacher teacher(int dialogue) const;

    int talks_ = 0;  // counts the teachers' lines, so only the latest one ends her talking
};

}  // namespace bb
