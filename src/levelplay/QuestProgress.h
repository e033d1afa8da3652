// The celebration camera: swings the character's "RotCam" round it when the level
// controller raises its celebration or time-death flag.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class QuestManager;

class QuestProgress : public Behaviour {
public:
    Ref<GameObject> questPrefab;  // the object that carries the level controller
    Ref<GameObject> RotCam;       // child "RotCam" of the character
    std::vector<Ref<GameObject>> playerList = std::vector<Ref<GameObject>>(3);
    Ref<GameObject> player;
    bool startFollow = true;      // find the character (again)
    bool startCelebrateAnim = false;
    double time = 100;            // the controller's time budget, copied each frame
    Ref<Image> QuestDirection;    // panel with "GameOver_Open" and "GameOver_Close"
    // Not read:
    Ref<GameObject> questPanel;
    std::vector<Vec3> questPosition = std::vector<Vec3>(3);
    Ref<GameObject> model;
    int questId = 0;
    bool goToArea = true;
    int questRecord = -1;
    bool startAnim = true;
    bool timeDeath = false;
    Ref<GameObject> Maincam;
    bool celeb = true;

    static void reflect(ClassBuilder<QuestProgress>& c);
    void start() override;
    void update() override;

    void startQuest(int id);
    int GetQuestID();
    double getTime() const { return time; }
    void PanelWait();
    void OnStopCelebrateAnim();

private:
    QuestManager* controller() const;
    Sequence panelWaitRoutine();
    Sequence idleWait(float seconds);
};

}  // namespace bb
