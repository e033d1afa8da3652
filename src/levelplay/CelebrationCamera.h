// What the two celebration cameras share: they follow the level controller's
// celebration and time-death flags with the character's "RotCam", found again
// each frame until it is there.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class QuestManager;

class CelebrationCamera : public Behaviour {
public:
    Ref<GameObject> questPrefab;  // the object that carries the level controller
    Ref<GameObject> RotCam;       // child "RotCam" of the character
    std::vector<Ref<GameObject>> playerList = std::vector<Ref<GameObject>>(3);
    Ref<GameObject> player;
    bool startFollow = true;      // find the character (again)
    bool startCelebrateAnim = false;
    double time = 100;            // the controller's time budget, copied each frame
    // Not read:
    Ref<GameObject> model;
    int questId = 0;
    bool goToArea = true;
    int questRecord = -1;
    bool startAnim = true;
    bool timeDeath = false;
    Ref<GameObject> Maincam;
    bool celeb = true;

    double getTime() const { return time; }

protected:
    // The shared fields, under the same names in each camera's class.
    template <class C>
    static void reflectShared(ClassBuilder<C>& c) {
        auto add = [&c]<class F>(const char* name, F CelebrationCamera::*member) {
            c.field(name, static_cast<F C::*>(member));
        };
        add("questPrefab", &CelebrationCamera::questPrefab);
        add("RotCam", &CelebrationCamera::RotCam);
        add("playerList", &CelebrationCamera::playerList);
        add("player", &CelebrationCamera::player);
        add("startFollow", &CelebrationCamera::startFollow);
        add("startCelebrateAnim", &CelebrationCamera::startCelebrateAnim);
        add("time", &CelebrationCamera::time);
        add("model", &CelebrationCamera::model);
        add("questId", &CelebrationCamera::questId);
        add("goToArea", &CelebrationCamera::goToArea);
        add("questRecord", &CelebrationCamera::questRecord);
        add("startAnim", &CelebrationCamera::startAnim);
        add("timeDeath", &CelebrationCamera::timeDeath);
        add("Maincam", &CelebrationCamera::Maincam);
        add("celeb", &CelebrationCamera::celeb);
    }

    // The first part of each frame: the controller (nullptr without one: nothing
    // else runs), its time budget copied, the character and its camera looked up.
    QuestManager* followController();
    bool haveCamera() const { return RotCam && player; }
    // On a time death the camera looks at the character and circles it.
    void orbitOnTimeDeath(const QuestManager& qm, float dt);
    // The last part of each frame: a raised celebration-animation flag starts its wait.
    void idleWhenAsked();

    QuestManager* controller() const;
    Sequence idleWait(float seconds);
};

}  // namespace bb
