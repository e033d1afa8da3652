#include "platform/ffmpeg_api.h"

#include <mutex>

#include "platform/shared_library.h"

namespace bb {

const FfmpegApi* ffmpegApi(std::string* why) {
    static FfmpegApi api;
    static std::string error;
    static bool ok = false;
    static std::once_flag once;
    std::call_once(once, [] {
        const SymbolSlot slots[] = {
#define BB_FFMPEG_SLOT(lib, fn) {lib, #fn, reinterpret_cast<void**>(&api.fn)},
            BB_FFMPEG_FUNCTIONS(BB_FFMPEG_SLOT)
#undef BB_FFMPEG_SLOT
        };
        // The names of the libraries this build was compiled against (same ABI).
        ok = bindSymbols({BB_SONAME_AVUTIL, BB_SONAME_SWRESAMPLE, BB_SONAME_SWSCALE, BB_SONAME_AVCODEC,
                          BB_SONAME_AVFORMAT},
                         slots, std::size(slots), error);
    });
    if (!ok && why) *why = error;
    return ok ? &api : nullptr;
}

}  // namespace bb
