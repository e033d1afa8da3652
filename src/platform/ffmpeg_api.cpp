#include "platform/ffmpeg_api.h"

#include "platform/shared_library.h"

namespace bb {

const FfmpegApi* ffmpegApi(std::string* why) {
    static FfmpegApi api;
    // Bound by the first call only (see mixerApi), from the libraries this build was
    // compiled against (same ABI).
    static const Binding binding = bindSymbols(
        {BB_SONAME_AVUTIL, BB_SONAME_SWRESAMPLE, BB_SONAME_SWSCALE, BB_SONAME_AVCODEC, BB_SONAME_AVFORMAT}, {
#define BB_FFMPEG_SLOT(lib, fn) {lib, #fn, reinterpret_cast<void**>(&api.fn)},
            BB_FFMPEG_FUNCTIONS(BB_FFMPEG_SLOT)
#undef BB_FFMPEG_SLOT
        });
    return binding.table(api, why);
}

}  // namespace bb
