/*
 * Turns RGB24 pictures and mono float samples into VP8 and Vorbis packets, interleaved in one WebM
 * file. open builds the muxer, both encoders, the reused frames and the colour converter, and has
 * to succeed before the other calls, which rely on them. Pictures are converted to YUV420P and
 * encoded at once, while sound waits in a buffer until it fills an encoder frame; both then take
 * the same route to the muxer. Timestamps come from running counts of frames and samples, so the
 * two tracks line up only as far as the caller feeds matching lengths. finish comes last, once.
 */
#include "intro/clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace bbtools {

namespace {
std::string avError(const char* what, int err) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(err, buf, sizeof buf);
    return std::string(what) + ": " + buf;
}
}  // namespace

// Owns the FFmpeg objects except the two streams, which belong to out and go with it. Pointers
// start null and the free functions accept that, so an open that stopped halfway is cleaned up
// too.
struct ClipWriter::State {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* soundFrame = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;
    // Counted in units of 1/fps: at 30 fps, frame 45 is shown at 1.5 s.
    int64_t nextFrame = 0;
    int64_t nextSample = 0;
    std::vector<float> pending;  // mono samples not yet a whole sound frame
    bool headerWritten = false;
    std::string path;

    ~State() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_frame_free(&soundFrame);
        av_packet_free(&packet);
        // Freeing the context does not close its file. After finish has closed it, pb is null and
        // this step is skipped.
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // Sends one frame (nullptr flushes) and writes every packet that comes out.
    std::string encode(AVCodecContext* ctx, AVStream* st, AVFrame* f) {
        int err = avcodec_send_frame(ctx, f);
        if (err < 0) return avError("encoding", err);
        for (;;) {
            err = avcodec_receive_packet(ctx, packet);
            // Neither code is a failure: EAGAIN means the encoder wants more input before the next
            // packet, EOF that a flush is complete.
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return {};
            if (err < 0) return avError("encoding", err);
            // The muxer may replace the stream's time base when the header is written. With WebM's
            // milliseconds, frame 45 at 30 fps goes from 45 to 1500.
            av_packet_rescale_ts(packet, ctx->time_base, st->time_base);
            packet->stream_index = st->index;
            // This call takes over the packet's data and leaves it blank, so the same packet can
            // be reused in the next round.
            err = av_interleaved_write_frame(out, packet);
            if (err < 0) return avError(("writing " + path).c_str(), err);
        }
    }

    // Takes count samples from the front of pending, which must hold at least that many; count
    // must also fit the size soundFrame was allocated with.
    std::string sendSound(size_t count) {
        int n = int(count);
        soundFrame->nb_samples = n;
        // The encoder may still hold a reference to the previous buffer; this gives the frame a
        // fresh one in that case, so queued sound is not overwritten.
        int err = av_frame_make_writable(soundFrame);
        if (err < 0) return avError("sound frame", err);
        auto* left = reinterpret_cast<float*>(soundFrame->data[0]);
        auto* right = reinterpret_cast<float*>(soundFrame->data[1]);
        for (int i = 0; i < n; ++i) left[i] = right[i] = pending[size_t(i)];
        pending.erase(pending.begin(), pending.begin() + n);
        soundFrame->pts = nextSample;
        nextSample += n;
        return encode(audio, audioStream, soundFrame);
    }
};

ClipWriter::ClipWriter() : s_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to delete it.
ClipWriter::~ClipWriter() = default;

std::string ClipWriter::open(const std::string& path, int width, int height, int fps, int sampleRate) {
    State& s = *s_;
    s.path = path;
    s.width = width;
    s.height = height;
    int err = avformat_alloc_output_context2(&s.out, nullptr, "webm", path.c_str());
    if (err < 0 || !s.out) return avError("webm output", err);

    const AVCodec* vc = avcodec_find_encoder_by_name("libvpx");
    if (!vc) return "this FFmpeg has no VP8 encoder (libvpx)";
    s.video = avcodec_alloc_context3(vc);
    s.video->width = width;
    s.video->height = height;
    s.video->time_base = AVRational{1, fps};
    s.video->framerate = AVRational{fps, 1};
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    s.video->gop_size = fps * 2;
    s.video->bit_rate = int64_t(width) * height * fps / 12;  // ~2.3 Mbit/s at 720p30: crisp flat colours
    // The build waits for this clip: the fastest speed setting (flat colours lose
    // nothing visible by it), on one thread (libvpx's threads only spin here).
    s.video->thread_count = 1;
    av_opt_set(s.video->priv_data, "deadline", "realtime", 0);
    av_opt_set(s.video->priv_data, "cpu-used", "16", 0);
    // Must be set before avcodec_open2, which then puts the codec headers in extradata for the
    // container's own header.
    if (s.out->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((err = avcodec_open2(s.video, vc, nullptr)) < 0) return avError("VP8 encoder", err);
    s.videoStream = avformat_new_stream(s.out, nullptr);
    s.videoStream->time_base = s.video->time_base;
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);

    const AVCodec* ac = avcodec_find_encoder_by_name("libvorbis");
    if (!ac) return "this FFmpeg has no Vorbis encoder (libvorbis)";
    s.audio = avcodec_alloc_context3(ac);
    s.audio->sample_rate = sampleRate;
    s.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&s.audio->ch_layout, 2);
    s.audio->time_base = AVRational{1, sampleRate};
    s.audio->bit_rate = 128000;
    if (s.out->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((err = avcodec_open2(s.audio, ac, nullptr)) < 0) return avError("Vorbis encoder", err);
    s.audioStream = avformat_new_stream(s.out, nullptr);
    s.audioStream->time_base = s.audio->time_base;
    // Copied after opening, since the encoder fills in its extradata then, and Vorbis cannot be
    // decoded without those headers.
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);

    s.frame = av_frame_alloc();
    s.frame->format = AV_PIX_FMT_YUV420P;
    s.frame->width = width;
    s.frame->height = height;
    if ((err = av_frame_get_buffer(s.frame, 0)) < 0) return avError("video frame", err);
    s.soundFrame = av_frame_alloc();
    s.soundFrame->format = AV_SAMPLE_FMT_FLTP;
    s.soundFrame->sample_rate = sampleRate;
    av_channel_layout_default(&s.soundFrame->ch_layout, 2);
    // A frame_size of 0 means the encoder takes any count, so 1024 is used; addSound and finish
    // must choose the same size.
    s.soundFrame->nb_samples = s.audio->frame_size > 0 ? s.audio->frame_size : 1024;
    if ((err = av_frame_get_buffer(s.soundFrame, 0)) < 0) return avError("sound frame", err);
    s.packet = av_packet_alloc();
    s.sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                           nullptr, nullptr);
    if (!s.sws) return "no colour converter for this size";

    // The file is created only now, so a failure in the setup above leaves nothing on disk.
    if ((err = avio_open(&s.out->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return avError(("opening " + path).c_str(), err);
    if ((err = avformat_write_header(s.out, nullptr)) < 0) return avError("webm header", err);
    s.headerWritten = true;
    return {};
}

std::string ClipWriter::addFrame(const std::vector<uint8_t>& rgb) {
    State& s = *s_;
    // sws_scale reads height rows of width * 3 bytes with no length check of its own; 1280x720
    // needs exactly 2764800.
    if (rgb.size() != size_t(s.width) * s.height * 3) return "a frame of the wrong size";
    int err = av_frame_make_writable(s.frame);
    if (err < 0) return avError("video frame", err);
    const uint8_t* src[1] = {rgb.data()};
    int stride[1] = {s.width * 3};
    sws_scale(s.sws, src, stride, 0, s.height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.nextFrame++;
    return s.encode(s.video, s.videoStream, s.frame);
}

std::string ClipWriter::addSound(const std::vector<float>& mono) {
    State& s = *s_;
    s.pending.insert(s.pending.end(), mono.begin(), mono.end());
    size_t chunk = size_t(s.audio->frame_size > 0 ? s.audio->frame_size : 1024);
    // Leaves less than one chunk behind: with a chunk of 1024, 1470 new samples send one frame and
    // keep 446 for the next call.
    while (s.pending.size() >= chunk)
        if (std::string e = s.sendSound(chunk); !e.empty()) return e;
    return {};
}

std::string ClipWriter::finish() {
    State& s = *s_;
    if (!s.pending.empty()) {
        // The encoder takes whole frames only: pad the last one with silence.
        size_t chunk = size_t(s.audio->frame_size > 0 ? s.audio->frame_size : 1024);
        // With 446 samples left and a chunk of 1024, an encoder with this capability gets 446;
        // otherwise 578 zeros are added.
        bool small = s.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
        size_t n = small ? s.pending.size() : chunk;
        s.pending.resize(std::max(n, s.pending.size()), 0.0f);
        if (std::string e = s.sendSound(n); !e.empty()) return e;
    }
    // A flushed encoder accepts no more frames, so the leftover sound had to go first; both
    // flushes precede the trailer so that their packets still reach the file.
    if (std::string e = s.encode(s.video, s.videoStream, nullptr); !e.empty()) return e;
    if (std::string e = s.encode(s.audio, s.audioStream, nullptr); !e.empty()) return e;
    int err = av_write_trailer(s.out);
    if (err < 0) return avError("webm index", err);
    // Closing writes out buffered data, so a full disk may only show up here.
    err = avio_closep(&s.out->pb);
    if (err < 0) return avError("closing", err);
    return {};
}

}  // namespace bbtools
