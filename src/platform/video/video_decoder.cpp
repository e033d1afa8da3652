/*
 * Decodes a video file through FFmpeg, turning pictures into RGBA as time moves on and the sound
 * track into one block of 16-bit samples. open() fills State; advanceTo() then decodes one picture
 * ahead into `pending`, moves it to `shown` once its time has come, and converts the last one due
 * into `rgba`. Time only runs forwards, and going back means opening the file again. decodeSound()
 * works on its own demuxer and decoder, so it leaves the picture position alone; both paths share
 * receiveFrame().
 */
#include "platform/video/video_decoder.h"

#include "platform/ffmpeg_api.h"

namespace bb {

namespace {
// The next frame of `stream` into `out`, reading packets as the decoder asks for
// them; false at the end (or on damage the decoder cannot get past, which ends the
// stream the same way). `flushed`: the demuxer is done, the decoder is being drained.
bool receiveFrame(const FfmpegApi& ff, AVFormatContext* fmt, AVCodecContext* codec, AVPacket* packet, int stream,
                  bool& flushed, AVFrame* out) {
    // Asks for a frame before feeding a packet. A packet is sent only after the decoder has
    // answered EAGAIN, so it has room for it, and one packet may yield several frames over several
    // calls.
    for (;;) {
        int r = ff.avcodec_receive_frame(codec, out);
        if (r == 0) return true;
        if (r != AVERROR(EAGAIN)) return false;
        if (flushed) return false;
        r = ff.av_read_frame(fmt, packet);
        if (r < 0) {
            // A null packet starts draining. Decoders hold back frames for reordering, and without
            // this the last ones of the clip would be lost.
            ff.avcodec_send_packet(codec, nullptr);
            flushed = true;
            continue;
        }
        if (packet->stream_index == stream) ff.avcodec_send_packet(codec, packet);  // a bad packet is skipped
        // av_read_frame hands over a new reference each time, so it is dropped for packets of
        // other streams too.
        ff.av_packet_unref(packet);
    }
}
}  // namespace

// Owns the FFmpeg objects of the open clip. Two frames are kept because a picture's time is known
// only after decoding it: one that comes too early waits in `pending` for a later call.
struct VideoDecoder::State {
    std::string path;
    const FfmpegApi* ff = nullptr;  // set by the first open
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* pending = nullptr;  // decoded, not yet due
    AVFrame* shown = nullptr;
    int stream = -1;
    int64_t startPts = 0;
    double timeBase = 0;
    double length = 0;
    bool sound = false;
    bool pendingValid = false;
    double pendingTime = 0;
    bool flushed = false;  // the demuxer is done: the decoder is being drained
    bool eof = false;      // and drained
    double pictureTime = -1;
    double lastTime = -1;
    std::vector<uint8_t> rgba;

    ~State() { close(); }
    void close() {
        // Works after an open() that stopped half way, because FFmpeg's free functions accept
        // null. They also null the pointers they are given by address; sws_freeContext takes a
        // plain pointer, so `sws` is reset by hand.
        if (ff) {  // nothing can have been opened before the libraries were
            ff->sws_freeContext(sws);
            sws = nullptr;
            ff->av_frame_free(&pending);
            ff->av_frame_free(&shown);
            ff->av_packet_free(&packet);
            ff->avcodec_free_context(&codec);
            if (fmt) ff->avformat_close_input(&fmt);
        }
        stream = -1;
        pendingValid = flushed = eof = false;
        pictureTime = lastTime = -1;
    }

    // The next picture of the stream into `out`; false at the end of the clip.
    bool decodeNext(AVFrame* out) { return receiveFrame(*ff, fmt, codec, packet, stream, flushed, out); }

    double timeOf(const AVFrame* f) {
        int64_t pts = f->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) {
            // No stamp: one frame after the last one.
            AVRational rate = fmt->streams[stream]->avg_frame_rate;
            // The step is the inverse of the rate: 30000/1001 frames per second gives about 0.0334
            // s. An unknown rate counts as 30.
            double step = rate.num > 0 ? double(rate.den) / rate.num : 1.0 / 30;
            return lastTime < 0 ? 0 : lastTime + step;
        }
        // Subtracting the stream's first stamp makes the clip start at 0. With a time base of
        // 1/90000, start 9000 and stamp 12600 give 0.04 s.
        return double(pts - startPts) * timeBase;
    }
};

VideoDecoder::VideoDecoder() : s_(std::make_unique<State>()) {}
VideoDecoder::~VideoDecoder() = default;

std::string VideoDecoder::open(const std::string& path) {
    State& s = *s_;
    // Also makes a second open() on the same object possible. The failure returns below free
    // nothing themselves; what they leave is released by the next close(), at the latest in the
    // destructor.
    s.close();
    s.path = path;
    std::string why;
    if (!s.ff && !(s.ff = ffmpegApi(&why))) return "the video libraries cannot be opened (" + why + ")";
    const FfmpegApi* ff = s.ff;
    if (ff->avformat_open_input(&s.fmt, path.c_str(), nullptr, nullptr) < 0) return "not a readable video file";
    if (ff->avformat_find_stream_info(s.fmt, nullptr) < 0) return "its streams cannot be read";
    const AVCodec* dec = nullptr;
    s.stream = ff->av_find_best_stream(s.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &dec, 0);
    if (s.stream < 0 || !dec) return "no picture stream we can decode";
    s.sound = ff->av_find_best_stream(s.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    AVStream* st = s.fmt->streams[s.stream];
    s.codec = ff->avcodec_alloc_context3(dec);
    if (!s.codec || ff->avcodec_parameters_to_context(s.codec, st->codecpar) < 0) return "its picture stream cannot be set up";
    s.codec->thread_count = 1;  // one thread: the frame loop decides when pictures are made
    if (ff->avcodec_open2(s.codec, dec, nullptr) < 0) return "its picture decoder cannot be opened";
    // Bounds the picture buffer: 4096 × 4096 × 4 bytes is 64 MiB.
    if (s.codec->width <= 0 || s.codec->height <= 0 || s.codec->width > 4096 || s.codec->height > 4096)
        return "its picture size is out of range";
    // Source and target have the same size, so only the pixel format changes.
    s.sws = ff->sws_getContext(s.codec->width, s.codec->height, s.codec->pix_fmt, s.codec->width, s.codec->height,
                               AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.sws) return "its picture format cannot be converted";
    s.timeBase = av_q2d(st->time_base);
    s.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // The container counts in AV_TIME_BASE units, microseconds, so 12500000 is 12.5 s; the stream
    // counts in its own time base.
    if (s.fmt->duration > 0)
        s.length = double(s.fmt->duration) / AV_TIME_BASE;
    else if (st->duration > 0)
        s.length = double(st->duration) * s.timeBase;
    else
        s.length = 0;  // learnt at the end
    s.packet = ff->av_packet_alloc();
    s.pending = ff->av_frame_alloc();
    s.shown = ff->av_frame_alloc();
    s.rgba.assign(size_t(s.codec->width) * s.codec->height * 4, 0);
    return {};
}

int VideoDecoder::width() const { return s_->codec ? s_->codec->width : 0; }
int VideoDecoder::height() const { return s_->codec ? s_->codec->height : 0; }
double VideoDecoder::length() const { return s_->length; }
bool VideoDecoder::hasSound() const { return s_->sound; }
// Turns true only after advanceTo() has tried to decode beyond the last picture, which means that
// one has already been taken.
bool VideoDecoder::atEnd() const { return s_->eof && !s_->pendingValid; }
const std::vector<uint8_t>& VideoDecoder::picture() const { return s_->rgba; }
double VideoDecoder::pictureTime() const { return s_->pictureTime; }

// With pictures at 0, 0.04, 0.08 and 0.12, a first call with t = 0.1 passes through three of them,
// shows 0.08 and leaves 0.12 pending. A later call with a smaller t changes nothing and returns
// false.
bool VideoDecoder::advanceTo(double t) {
    State& s = *s_;
    if (!s.codec) return false;
    const FfmpegApi* ff = s.ff;
    bool got = false;
    for (;;) {
        if (!s.pendingValid) {
            if (s.eof || !s.decodeNext(s.pending)) {
                s.eof = true;
                break;
            }
            s.pendingValid = true;
            s.pendingTime = s.timeOf(s.pending);
            // Kept for timeOf(), which builds the time of an unstamped picture on the one before
            // it.
            s.lastTime = s.pendingTime;
        }
        // The first picture shows at once, whatever its stamp.
        if (s.pendingTime > t + 1e-6 && s.pictureTime >= 0) break;
        // av_frame_move_ref overwrites its target without releasing it, so the old picture must be
        // dropped first or its buffers leak. The move leaves `pending` blank for the next decode.
        ff->av_frame_unref(s.shown);
        ff->av_frame_move_ref(s.shown, s.pending);
        s.pendingValid = false;
        s.pictureTime = s.pendingTime;
        got = true;
    }
    // Only the last picture due is converted: a slow frame skips pictures, not time.
    if (got) {
        uint8_t* dst[1] = {s.rgba.data()};
        // Rows are packed without padding, as picture() promises its readers.
        int stride[1] = {s.codec->width * 4};
        ff->sws_scale(s.sws, s.shown->data, s.shown->linesize, 0, s.codec->height, dst, stride);
    }
    // Only for files that state no length: a last picture at 9.96 s at 25 frames per second makes
    // it 10 s, so that picture gets its own duration.
    if (s.eof && s.length <= 0 && s.lastTime >= 0) {
        AVRational rate = s.fmt->streams[s.stream]->avg_frame_rate;
        s.length = s.lastTime + (rate.num > 0 ? double(rate.den) / rate.num : 0);
    }
    return got;
}

bool VideoDecoder::rewind() {
    // Reopening is the one way back that every container supports.
    std::string path = s_->path;
    // open() resets pictureTime to -1, which is what lets the next advanceTo() show the first
    // picture whatever its stamp. A false result means the file could not be opened again.
    return open(path).empty();
}

std::string VideoDecoder::decodeSound(int rate, int channels, double maxSeconds, std::vector<int16_t>& out) const {
    out.clear();
    const FfmpegApi* ff = s_->ff;
    if (!ff) return "no clip is open";
    AVFormatContext* fmt = nullptr;
    if (ff->avformat_open_input(&fmt, s_->path.c_str(), nullptr, nullptr) < 0) return "not a readable video file";
    // From here on failures are noted in `err` instead of returned, so the one cleanup at the end
    // runs on each path. The steps below test `err` first, as they use what the earlier ones made.
    // On failure `out` stays empty.
    std::string err;
    const AVCodec* dec = nullptr;
    AVCodecContext* ctx = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* pkt = ff->av_packet_alloc();
    AVFrame* frame = ff->av_frame_alloc();
    int stream = -1;
    if (ff->avformat_find_stream_info(fmt, nullptr) < 0) err = "its streams cannot be read";
    if (err.empty() && (stream = ff->av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0)) < 0) err = "no sound track";
    if (err.empty()) {
        ctx = ff->avcodec_alloc_context3(dec);
        if (!ctx || ff->avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar) < 0 || ff->avcodec_open2(ctx, dec, nullptr) < 0)
            err = "its sound decoder cannot be opened";
    }
    AVChannelLayout outLayout;
    ff->av_channel_layout_default(&outLayout, channels);
    if (err.empty() && (ff->swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, rate, &ctx->ch_layout, ctx->sample_fmt,
                                            ctx->sample_rate, 0, nullptr) < 0 ||
                        ff->swr_init(swr) < 0))
        err = "its sound cannot be resampled";
    // Counts single samples, not sample frames: 600 s at 48000 Hz in stereo is 57600000 samples,
    // about 115 MB.
    const size_t limit = size_t(maxSeconds * rate) * size_t(channels);
    auto convert = [&](const uint8_t** in, int inSamples) {
        int room = ff->swr_get_out_samples(swr, inSamples);
        if (room <= 0) return;
        size_t at = out.size();
        // Grows by the resampler's upper bound, then trims to what was made. In stereo, room 1120
        // and made 1115 mean growing by 2240 samples and keeping 2230.
        out.resize(at + size_t(room) * size_t(channels));
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out.data() + at)};
        int made = ff->swr_convert(swr, dst, room, in, inSamples);
        out.resize(at + size_t(std::max(made, 0)) * size_t(channels));
    };
    bool flushed = false;
    while (err.empty() && out.size() < limit && receiveFrame(*ff, fmt, ctx, pkt, stream, flushed, frame)) {
        // extended_data lists the planes of all channels, while `data` has a fixed number of
        // slots.
        convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        ff->av_frame_unref(frame);
    }
    if (err.empty()) convert(nullptr, 0);  // what the resampler still holds
    // The loop checks the limit between frames only, so the last frame and the resampler's rest
    // can run over it.
    if (out.size() > limit) out.resize(limit);
    ff->av_channel_layout_uninit(&outLayout);
    ff->swr_free(&swr);
    ff->av_frame_free(&frame);
    ff->av_packet_free(&pkt);
    ff->avcodec_free_context(&ctx);
    ff->avformat_close_input(&fmt);
    return err;
}

}  // namespace bb
