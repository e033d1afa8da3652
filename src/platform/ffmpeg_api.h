// FFmpeg's functions as the video and audio modules use them, reached through a
// table filled the first time a clip is opened (see platform/shared_library.h).
// The headers still give every type and signature, so a call through the table is
// checked like a direct one.
#pragma once
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// (library, function): 0 avutil, 1 swresample, 2 swscale, 3 avcodec, 4 avformat.
#define BB_FFMPEG_FUNCTIONS(X)                                                                                         \
    X(0, av_frame_alloc)                                                                                               \
    X(0, av_frame_free)                                                                                                \
    X(0, av_frame_unref)                                                                                               \
    X(0, av_frame_move_ref)                                                                                            \
    X(0, av_channel_layout_default)                                                                                    \
    X(0, av_channel_layout_uninit)                                                                                     \
    X(1, swr_alloc_set_opts2)                                                                                          \
    X(1, swr_init)                                                                                                     \
    X(1, swr_get_out_samples)                                                                                          \
    X(1, swr_convert)                                                                                                  \
    X(1, swr_free)                                                                                                     \
    X(2, sws_getContext)                                                                                               \
    X(2, sws_scale)                                                                                                    \
    X(2, sws_freeContext)                                                                                              \
    X(3, avcodec_alloc_context3)                                                                                       \
    X(3, avcodec_parameters_to_context)                                                                                \
    X(3, avcodec_open2)                                                                                                \
    X(3, avcodec_send_packet)                                                                                          \
    X(3, avcodec_receive_frame)                                                                                        \
    X(3, avcodec_free_context)                                                                                         \
    X(3, av_packet_alloc)                                                                                              \
    X(3, av_packet_unref)                                                                                              \
    X(3, av_packet_free)                                                                                               \
    X(4, avformat_open_input)                                                                                          \
    X(4, avformat_find_stream_info)                                                                                    \
    X(4, av_find_best_stream)                                                                                          \
    X(4, av_read_frame)                                                                                                \
    X(4, avformat_close_input)

namespace bb {

struct FfmpegApi {
#define BB_FFMPEG_MEMBER(lib, fn) decltype(&::fn) fn = nullptr;
    BB_FFMPEG_FUNCTIONS(BB_FFMPEG_MEMBER)
#undef BB_FFMPEG_MEMBER
};

// The table, opened on the first call and kept for the process; null when the
// libraries or one of the functions are missing (`why` then says which).
const FfmpegApi* ffmpegApi(std::string* why = nullptr);

}  // namespace bb
