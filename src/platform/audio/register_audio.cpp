/*
 * Makes the audio clip loader and the AudioSource component known to the engine.
 */
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect.h"

namespace bb {

void registerAudioClasses() {
    registerAudioClipLoader();
    ClassRegistry::get().add<AudioSource>("AudioSource");
}

}  // namespace bb
