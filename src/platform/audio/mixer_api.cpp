#include "platform/audio/mixer_api.h"

#include "platform/shared_library.h"

namespace bb {

const MixerApi* mixerApi(std::string* why) {
    static MixerApi api;
    // Bound by the first call only: a function-local static is initialised once,
    // even with threads.
    static const Binding binding = bindSymbols({BB_SONAME_SDL2_MIXER}, {
#define BB_MIXER_SLOT(fn) {0, #fn, reinterpret_cast<void**>(&api.fn)},
        BB_MIXER_FUNCTIONS(BB_MIXER_SLOT)
#undef BB_MIXER_SLOT
    });
    return binding.table(api, why);
}

}  // namespace bb
