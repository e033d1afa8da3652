// The school-bus arrival at the class selection, once after each time "Tutorial" is 1.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class ClassSelectionCutScene : public Behaviour {
public:
    Ref<GameObject> Hero;
    Ref<GameObject> HeroAnim;   // not used
    Ref<GameObject> MainCam;    // not used
    Ref<GameObject> BusModel;
    std::vector<Ref<GameObject>> Cameras;  // 0 the arrival, 1 the children getting off
    std::vector<Ref<GameObject>> Kids;
    Ref<GameObject> HeroPosition;
    Ref<GameObject> HeroFinalPosition;  // not used
    Ref<GameObject> DoorInstruction;
    Ref<GameObject> ClassInstruction;
    bool tutorial = false;  // not used
    Ref<GameObject> ClassSelectionPanel;
    Ref<GameObject> Env;

    static void reflect(ClassBuilder<ClassSelectionCutScene>& c);
    void start() override;
};

}  // namespace bb
