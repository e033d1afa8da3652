// Behind the menu: two characters celebrate and a jet returns to its start, over and over.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class MainMenuDesign : public Behaviour {
public:
    std::vector<Ref<GameObject>> Anim;  // objects with animation controllers
    Ref<GameObject> Jet, JetPosition;
    Ref<GameObject> Cube;  // not used

    static void reflect(ClassBuilder<MainMenuDesign>& c);
    void start() override;

    void Scene();  // run first after 6 s, then every 4 s
};

}  // namespace bb
