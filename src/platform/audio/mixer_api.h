// SDL_mixer's functions as the audio module uses them, reached through a table
// filled when the sound device is first opened (see platform/shared_library.h for
// why): runs without a device never map the mixer and its decoders.
#pragma once
#include <string>

#include <SDL_mixer.h>  // Required for: the types and signatures of the table

#define BB_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudio)          \
    X(Mix_QuerySpec)          \
    X(Mix_CloseAudio)         \
    X(Mix_AllocateChannels)   \
    X(Mix_LoadWAV)            \
    X(Mix_QuickLoad_RAW)      \
    X(Mix_FreeChunk)          \
    X(Mix_PlayChannel)        \
    X(Mix_HaltChannel)        \
    X(Mix_Volume)             \
    X(Mix_Playing)            \
    X(Mix_GetChunk)           \
    X(Mix_LoadMUS)            \
    X(Mix_PlayMusic)          \
    X(Mix_HaltMusic)          \
    X(Mix_FreeMusic)          \
    X(Mix_VolumeMusic)

namespace bb {

struct MixerApi {
#define BB_MIXER_MEMBER(fn) decltype(&::fn) fn = nullptr;
    BB_MIXER_FUNCTIONS(BB_MIXER_MEMBER)
#undef BB_MIXER_MEMBER
};

// The table, opened on the first call and kept for the process; null when the
// library or one of the functions is missing (`why` then says which).
const MixerApi* mixerApi(std::string* why = nullptr);

}  // namespace bb
