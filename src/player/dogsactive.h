// The active-character registry: names the player object of the level, its
// on-screen joystick and its camera, and shows the model chosen in the showroom.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class dogsactive : public Behaviour {
public:
    Ref<GameObject> germanshepherds;      // the active player object
    std::vector<Ref<GameObject>> models;  // one character model per selectable character
    Ref<GameObject> joysticks;            // the on-screen joystick
    Ref<GameObject> cams;                 // the player camera
    bool completed = false;               // not read
    Ref<GameObject> Joystick;             // not read
    Ref<GameObject> Player;               // not read

    static void reflect(ClassBuilder<dogsactive>& c);
    void start() override;

    GameObject* getActivePlayer() const { return germanshepherds.get(); }
    GameObject* getActiveJoystick() const { return joysticks.get(); }
    GameObject* getActiveCamera() const { return cams.get(); }
    // Hides the joystick half a second later.
    void disableComponents();
    // Gives nothing back: the joystick returns only with the level's controls.
    void enableComponents();

private:
    Sequence hideJoystickSoon();
};

}  // namespace bb
