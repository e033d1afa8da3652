/*
 * Registers the particle component with the class registry under its name.
 */
#include "platform/particles/particle_system.h"
#include "platform/reflect.h"

namespace bb {

void registerParticleClasses() { ClassRegistry::get().add<ParticleSystem>("ParticleSystem"); }

}  // namespace bb
