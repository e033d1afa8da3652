#include "platform/audio/mixer_api.h"

#include <mutex>

#include "platform/shared_library.h"

namespace bb {

const MixerApi* mixerApi(std::string* why) {
    static MixerApi api;
    static std::string error;
    static bool ok = false;
    static std::once_flag once;
    std::call_once(once, [] {
        const SymbolSlot slots[] = {
#define BB_MIXER_SLOT(fn) {0, #fn, reinterpret_cast<void**>(&api.fn)},
            BB_MIXER_FUNCTIONS(BB_MIXER_SLOT)
#undef BB_MIXER_SLOT
        };
        ok = bindSymbols({BB_SONAME_SDL2_MIXER}, slots, std::size(slots), error);
    });
    if (!ok && why) *why = error;
    return ok ? &api : nullptr;
}

}  // namespace bb
