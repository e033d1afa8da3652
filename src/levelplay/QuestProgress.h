// The celebration camera: swings the character's "RotCam" round it when the level
// controller raises its celebration or time-death flag.
#pragma once
#include <vector>

#include "levelplay/CelebrationCamera.h"
#include "platform/ui/widgets.h"

namespace bb {

class QuestProgress : public CelebrationCamera {
public:
    Ref<Image> QuestDirection;    // panel with "GameOver_Open" and "GameOver_Close"
    // Not read:
    Ref<GameObject> questPanel;
    std::vector<Vec3> questPosition = std::vector<Vec3>(3);

    static void reflect(ClassBuilder<QuestProgress>& c);
    void start() override;
    void update() override;

    void startQuest(int id);
    int GetQuestID();
    void PanelWait();
    void OnStopCelebrateAnim();

private:
    Sequence panelWaitRoutine();
};

}  // namespace bb
