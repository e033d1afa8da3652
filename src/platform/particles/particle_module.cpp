#include "platform/particles/particle_module.h"

#include "platform/particles/particle_system.h"

namespace bb {

void ParticleModule::lateFrame(Engine& engine) {
    float dt = engine.time().deltaTime();
    finished_.clear();
    live_ = 0;
    engine.forEachLoadedObject([&](GameObject* g) {
        for (ParticleSystem* ps : g->getComponents<ParticleSystem>()) {
            if (!ps->isActiveAndEnabled()) continue;
            ps->simulate(dt);
            live_ += ps->particleCount();
            if (ps->destroyWhenDone && !ps->isAlive()) finished_.push_back(g);
        }
    });
    // Removed after the walk: destroying marks objects, which the walk must not see change.
    for (GameObject* g : finished_) engine.destroy(g);
}

}  // namespace bb
