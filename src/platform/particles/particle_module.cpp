#include "platform/particles/particle_module.h"

#include <typeinfo>

#include "platform/particles/particle_system.h"

namespace bb {

void ParticleModule::lateFrame(Engine& engine) {
    float dt = engine.time().deltaTime();
    finished_.clear();
    live_ = 0;
    if (ParticleSystem::awakeCount() == 0) return;  // no walk over a scene without effects
    // Every frame over every object: an exact type test per component (the class is
    // final), no list made per object.
    engine.forEachLoadedObject([&](GameObject* g) {
        bool done = false;
        for (const auto& cp : g->components()) {
            Component* c = cp.get();
            if (typeid(*c) != typeid(ParticleSystem) || !c->isActiveAndEnabled()) continue;
            auto* ps = static_cast<ParticleSystem*>(c);
            ps->simulate(dt);
            live_ += ps->particleCount();
            if (ps->destroyWhenDone && !ps->isAlive()) done = true;
        }
        if (done) finished_.push_back(g);
    });
    // Removed after the walk: destroying marks objects, which the walk must not see change.
    for (GameObject* g : finished_) engine.destroy(g);
}

}  // namespace bb
