// Simple particle effects from presets: "smoke", "fire", "fireworks", "confetti",
// "sparkle" and "snow". Designers pick a preset and scale it; the particle module
// (particle_module.h) advances the particles each frame in scaled time and the
// renderer draws them as camera-facing quads.
// Templates of each are in assets/prefabs (Smoke, Fire, Fireworks, Confetti, Sparkle,
// Snowfall); the one-off ones remove themselves when they are over.
//
// Particles draw their randomness from a generator of their own, so an effect never
// changes the game's seeded random sequence.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"

namespace bb {

template <class C>
class ClassBuilder;
class Shader;

struct ParticlePreset {
    const char* name;
    float rate;          // particles per second while emitting
    int burst;           // particles at the start of each cycle
    float lifetime;      // seconds
    float speed;         // units per second at emission
    float spread;        // cone half angle in degrees around the object's up axis
    float startSize, endSize;
    Color startColor, endColor;
    float gravity;       // units per second², downwards (negative rises)
    float drag;          // fraction of speed lost per second
    bool additive;       // glows (fire, fireworks) rather than covers (smoke, confetti)
    bool flat;           // tumbling flat flakes instead of soft dots
    float duration;      // one cycle, seconds
    bool multicolour;    // each particle picks from a palette (confetti, fireworks)
    float emitRadius;    // emission from a disc of this radius
};

class ParticleSystem final : public Component {
public:
    // ---- designer fields --------------------------------------------------------
    std::string preset = "smoke";
    bool playOnAwake = true;
    bool loop = true;
    float duration = 0;        // seconds of one cycle; 0: the preset's
    float sizeScale = 1;
    float rateScale = 1;
    float speedScale = 1;
    Color tint;                // multiplies the preset's colours
    int maxParticles = 300;
    bool destroyWhenDone = false;  // a one-off effect removes its object once it is over

    static void reflect(ClassBuilder<ParticleSystem>& c);

    // ---- control -------------------------------------------------------------------
    void play();               // restarts the cycle
    void stop() { stop(false); }
    void stop(bool clear);     // stops emitting; live particles fade out unless clear
    void emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing or still showing particles.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }

    // ---- the particle module's and the renderer's side --------------------------------------------------------------
    struct Particle {
        Vec3 position, velocity;
        float age, lifetime, rotation, spin;
        Color colour;
    };
    void simulate(float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticlePreset& resolvedPreset() const;
    Color colourAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;

    void awake() override;
    void onCloned(const Component& source) override;
    ~ParticleSystem() override;
    // Systems woken and not yet freed: none, and the particle module skips its walk.
    static int awakeCount();

    static const std::vector<ParticlePreset>& presets();

private:
    float random01();
    void spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    uint64_t rng_ = 0;
    bool counted_ = false;
};

}  // namespace bb
