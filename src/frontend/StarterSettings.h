// Places a copy of the first mushroom template at each of the first seven food points.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class StarterSettings : public Behaviour {
public:
    std::vector<Ref<GameObject>> Mushrooms;  // templates
    Ref<GameObject> FoodPoints;              // its first seven children mark the places

    static void reflect(ClassBuilder<StarterSettings>& c);
    void start() override;
};

// Keeps its object alive across scene loads.
class DontDestroyOnloadC : public Behaviour {
public:
    static void reflect(ClassBuilder<DontDestroyOnloadC>&) {}
    void awake() override;
};

// Locks the mouse cursor when it starts (a no-op where there is no cursor).
class LockMouseC : public Behaviour {
public:
    static void reflect(ClassBuilder<LockMouseC>&) {}
    void start() override;
};

// A holder of the scene's game manager; no behaviour.
class Manager : public Behaviour {
public:
    Ref<GameObject> gameManager;
    static void reflect(ClassBuilder<Manager>& c) { c.field("gameManager", &Manager::gameManager); }
};

}  // namespace bb
