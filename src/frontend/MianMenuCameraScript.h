// The menu camera: circles the celebrating characters, 20 degrees a second.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class MianMenuCameraScript : public Behaviour {
public:
    Ref<GameObject> cam;     // the menu camera
    Ref<GameObject> player;  // what it circles
    std::vector<Ref<GameObject>> bikes;  // not used
    int count = 0;                       // not used
    std::string playerSelectAnimName;    // not used
    Ref<GameObject> AttackPoint;         // not used
    Ref<GameObject> AttackPrefab;        // not used
    std::vector<Ref<GameObject>> Models;  // six character models
    std::vector<std::string> PowerAnim;   // a state per model

    static void reflect(ClassBuilder<MianMenuCameraScript>& c);
    void update() override;

    void Attack();
};

}  // namespace bb
