// The vehicle celebration camera: while the level controller celebrates, the
// character's "RotCam" orbits it in place of the main camera.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class QuestManager;

class VehicleSuccess : public Behaviour {
public:
    Ref<GameObject> questPrefab;  // the object that carries the level controller
    Ref<GameObject> RotCam;       // child "RotCam" of the character
    std::vector<Ref<GameObject>> playerList = std::vector<Ref<GameObject>>(3);
    Ref<GameObject> player;
    bool startFollow = true;
    bool startCelebrateAnim = false;
    double time = 100;
    Ref<GameObject> MainCam;      // shown whenever the celebration is off
    // Not read:
    Ref<GameObject> model;
    int questId = 0;
    bool goToArea = true;
    int questRecord = -1;
    bool startAnim = true;
    bool timeDeath = false;
    Ref<GameObject> Maincam;
    bool celeb = true;

    static void reflect(ClassBuilder<VehicleSuccess>& c);
    void update() override;

private:
    QuestManager* controller() const;
    Sequence idleWait(float seconds);
};

}  // namespace bb
