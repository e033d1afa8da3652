// The particle module: advances every active ParticleSystem in the game's scaled
// time each frame (in lateFrame, after every script), whether the frame is drawn or
// not, and removes the objects of one-off effects that are over (destroyWhenDone).
// Installed with drawing; runs without drawing leave particles where they are.
#pragma once
#include <vector>

#include "platform/engine.h"

namespace bb {

class ParticleModule final : public EngineModule {
public:
    const char* moduleName() const override { return "particles"; }
    void lateFrame(Engine& engine) override;
    // Particles alive after the last frame's step (the renderer draws afresh while
    // there are any).
    size_t liveParticles() const { return live_; }

private:
    std::vector<GameObject*> finished_;
    size_t live_ = 0;
};

}  // namespace bb
