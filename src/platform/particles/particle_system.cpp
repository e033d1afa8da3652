/*
 * Runs preset-driven particle effects on the CPU. play() starts a cycle with a burst, and
 * simulate() then ages and moves the particles, drops the expired ones and emits new ones at the
 * preset's rate. Both emit through emit(), which enforces the cap and leaves the random starting
 * values to spawn(). colourAt() and sizeAt() work out a particle's look from its age and store
 * nothing. The preset is looked up by name at each use, so a changed name also alters particles
 * already in flight.
 */
#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {

// stop is overloaded, so the cast picks the version without arguments, which keeps live particles.
void ParticleSystem::reflect(ClassBuilder<ParticleSystem>& c) {
    c.field("preset", &ParticleSystem::preset)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("sizeScale", &ParticleSystem::sizeScale)
        .field("rateScale", &ParticleSystem::rateScale)
        .field("speedScale", &ParticleSystem::speedScale)
        .field("tint", &ParticleSystem::tint)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("destroyWhenDone", &ParticleSystem::destroyWhenDone)
        .op("Play", &ParticleSystem::play)
        .op("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::stop))
        .op("Emit", &ParticleSystem::emit);
}

// Rows are filled by position, so their order must follow the fields of ParticlePreset.
const std::vector<ParticlePreset>& ParticleSystem::presets() {
    auto c = [](unsigned rgb, float a) { return Color::hex(rgb, a); };
    // name rate burst life speed spread size0 size1 colour0 colour1 gravity drag additive flat duration multi radius
    static const std::vector<ParticlePreset> p = {
        {"smoke", 12, 0, 2.5f, 0.8f, 15, 0.4f, 1.4f, c(0xD8D8D8, 0.6f), c(0xF0F0F0, 0), -0.2f, 0.3f, false, false, 3, false, 0.15f},
        {"fire", 40, 0, 0.8f, 1.2f, 10, 0.5f, 0.1f, c(0xFFB347, 1), c(0xE63B1E, 0), -1.5f, 0.5f, true, false, 1, false, 0.15f},
        {"fireworks", 0, 80, 1.6f, 5, 180, 0.15f, 0.05f, c(0xFFFFFF, 1), c(0xFFFFFF, 0), 3, 1.2f, true, false, 2, true, 0},
        {"confetti", 0, 120, 3, 5, 35, 0.12f, 0.12f, c(0xFFFFFF, 1), c(0xFFFFFF, 0.8f), 4, 2, false, true, 3.5f, true, 0.1f},
        {"sparkle", 20, 0, 0.7f, 0.6f, 180, 0.15f, 0, c(0xFFF5A0, 1), c(0xFFB703, 0), 0, 0, true, false, 1, false, 0.3f},
        {"snow", 60, 0, 6, 0.2f, 20, 0.1f, 0.1f, c(0xFFFFFF, 0.9f), c(0xFFFFFF, 0), 0.6f, 0, false, false, 5, false, 12},
    };
    return p;
}

const ParticlePreset& ParticleSystem::resolvedPreset() const {
    for (const ParticlePreset& p : presets())
        if (preset == p.name) return p;
    // An unknown name falls back to the first row, so "smoke" has to stay there to match the
    // message in awake().
    return presets().front();
}

namespace {
int gAwake = 0;  // systems that have woken, not yet freed (all engines)
}  // namespace

int ParticleSystem::awakeCount() { return gAwake; }

// Only a system that was counted gives its count back; one that never woke must not lower the
// total.
ParticleSystem::~ParticleSystem() {
    if (counted_) --gAwake;
}

void ParticleSystem::awake() {
    if (!counted_) {
        counted_ = true;
        ++gAwake;
    }
    // Mixing in the serial gives systems with different serials different random sequences.
    rng_ = 0x9E3779B97F4A7C15ull ^ (creationSerial() * 0xBF58476D1CE4E5B9ull);
    bool known = std::any_of(presets().begin(), presets().end(), [&](const ParticlePreset& p) { return preset == p.name; });
    if (!known) logf("ParticleSystem on \"{}\": unknown preset \"{}\", using \"smoke\"", gameObject().name(), preset);
    if (playOnAwake) play();
}

// Had the copy kept counted_ set, awake() would skip the increment while the destructor still
// decremented.
void ParticleSystem::onCloned(const Component& source) {
    counted_ = false;  // a copy counts once it wakes
    particles_.clear();
    playing_ = false;
}

// An xorshift generator: a zero state would stay zero for good, hence the replacement. The top 24
// bits divided by 2^24 give a value from 0 up to but not including 1.
float ParticleSystem::random01() {
    if (rng_ == 0) rng_ = 0x2545F4914F6CDD1Dull;
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
}

// Particles from an earlier cycle stay and count towards the cap. A negative rateScale gives no
// burst.
void ParticleSystem::play() {
    playing_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
    emit(static_cast<int>(std::lround(resolvedPreset().burst * std::max(rateScale, 0.0f))));
}

void ParticleSystem::stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

// Whatever exceeds maxParticles is dropped, not queued: with 290 alive and a cap of 300, emit(80)
// adds 10.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) spawn();
}

void ParticleSystem::spawn() {
    const ParticlePreset& pr = resolvedPreset();
    const Transform& t = transform();
    // A direction inside the cone around the object's up axis.
    float spread = std::clamp(pr.spread, 0.0f, 180.0f) * kDeg2Rad;
    // Picking the cosine evenly, not the angle, spreads directions evenly over the cone; at 180
    // degrees it covers the whole sphere.
    float cosA = 1 - random01() * (1 - std::cos(spread));
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    float phi = random01() * 6.2831853f;
    Vec3 local{std::cos(phi) * sinA, cosA, std::sin(phi) * sinA};
    Vec3 dir = t.rotation() * local;
    // The square root keeps points from crowding at the disc's centre.
    float rr = pr.emitRadius * std::sqrt(random01()), ra = random01() * 6.2831853f;
    Vec3 offset = t.rotation() * Vec3(std::cos(ra) * rr, 0, std::sin(ra) * rr);

    Particle p;
    p.position = t.position() + offset;
    p.velocity = dir * pr.speed * speedScale * (0.75f + 0.5f * random01());
    p.age = 0;
    p.lifetime = pr.lifetime * (0.8f + 0.4f * random01());
    p.rotation = random01() * 6.2831853f;
    p.spin = (random01() - 0.5f) * (pr.flat ? 12.0f : 2.0f);
    static const unsigned palette[] = {0xFFB703, 0x219EBC, 0x52B788, 0xE76F51, 0xD9534F, 0x8FD3FF, 0xFFF1D6};
    // The factor just under 7 keeps the index within 0 to 6.
    p.colour = pr.multicolour ? Color::hex(palette[static_cast<int>(random01() * 6.999f)]) : Color{};
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    const ParticlePreset& pr = resolvedPreset();
    // Age and move, then drop the dead in place (order kept for stable drawing).
    float dragK = std::max(0.0f, 1 - pr.drag * dt);
    // Velocity changes before position, so each move uses this step's speed. dragK stops at zero,
    // so a long frame cannot reverse the motion.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= pr.gravity * dt;
        p.velocity *= dragK;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    float cycle = duration > 0 ? duration : pr.duration;
    // The fraction carries over between frames: at rate 12 and dt 0.125, 1.5 is due, so one is
    // emitted and 0.5 kept, and the next frame emits two.
    emitCarry_ += pr.rate * std::max(rateScale, 0.0f) * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= n;
    emit(n);
    cycleTime_ += dt;
    if (cycleTime_ >= cycle) {
        if (loop) {
            // The overshoot is kept, so 2.5 s into a 2 s cycle resumes at 0.5. A frame spanning
            // several cycles still gives one burst.
            cycleTime_ = std::fmod(cycleTime_, std::max(cycle, 1e-3f));
            emit(static_cast<int>(std::lround(pr.burst * std::max(rateScale, 0.0f))));
        } else {
            // Remaining particles live out their time, and isAlive() stays true until the last is
            // gone.
            playing_ = false;
        }
    }
}

Color ParticleSystem::colourAt(const Particle& p) const {
    const ParticlePreset& pr = resolvedPreset();
    float t = clamp01(p.age / std::max(p.lifetime, 1e-3f));
    Color a = pr.startColor, b = pr.endColor;
    Color c{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
    // The particle's own palette colour replaces the preset's, but the alpha still follows the
    // preset's fade.
    if (pr.multicolour) c = {p.colour.r, p.colour.g, p.colour.b, c.a};
    // A quick fade in so that nothing pops into view.
    c.a *= clamp01(p.age / 0.08f);
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// Linear over the lifetime: smoke halfway through is 0.9 across before sizeScale.
float ParticleSystem::sizeAt(const Particle& p) const {
    const ParticlePreset& pr = resolvedPreset();
    float t = clamp01(p.age / std::max(p.lifetime, 1e-3f));
    return lerp(pr.startSize, pr.endSize, t) * sizeScale;
}

}  // namespace bb
