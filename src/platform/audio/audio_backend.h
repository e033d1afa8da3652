// What the audio module's backend (SDL2_mixer) shares with the clips; nothing else
// includes it.
#pragma once
#include <cstdint>

namespace bb::audio_backend {

// Which opening of the output device is current; 0 while none is open.
uint64_t currentDevice();
// Frees decoded samples that belong to the device opening `device` (if that is
// still the open one: a closed device has freed its own already).
void releaseChunk(void*& chunk, uint64_t device);

}  // namespace bb::audio_backend
