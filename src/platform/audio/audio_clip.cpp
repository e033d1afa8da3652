#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/ffmpeg_api.h"  // Required for: the length of OGG clips
#include "platform/log.h"

namespace bb {

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// RIFF/WAVE: the "fmt " chunk gives the layout, the "data" chunk the sample bytes.
// A file cut short (a copy that stopped) still plays what it has: its length is
// what is really there, not what the header promised.
std::string readWav(const std::string& path, double& length, int& rate, int& channels) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return "cannot be read";
    const uint64_t fileSize = uint64_t(f.tellg());
    f.seekg(0);
    uint8_t riff[12];
    if (!f.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return "not a WAV file (no RIFF/WAVE header)";
    uint32_t blockAlign = 0;
    bool haveFormat = false;
    uint64_t pos = 12;
    for (int chunks = 0; chunks < 64 && pos + 8 <= fileSize; ++chunks) {
        uint8_t head[8];
        f.seekg(std::streamoff(pos));
        if (!f.read(reinterpret_cast<char*>(head), 8)) break;
        uint64_t size = le32(head + 4);
        pos += 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16) return "its format chunk is too short";
            uint8_t fmt[16];
            if (!f.read(reinterpret_cast<char*>(fmt), 16)) return "its format chunk is cut short";
            uint16_t tag = le16(fmt);
            channels = le16(fmt + 2);
            rate = int(le32(fmt + 4));
            blockAlign = le16(fmt + 12);
            if (tag != 1 && tag != 3 && tag != 0xFFFE) return "its sample format " + std::to_string(tag) + " is not PCM";
            if (channels < 1 || channels > 8) return "it has " + std::to_string(channels) + " channels";
            if (rate < 1000 || rate > 384000) return "its sample rate " + std::to_string(rate) + " is out of range";
            if (blockAlign == 0) return "its block size is 0";
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) return "its data comes before its format";
            uint64_t available = fileSize - pos;
            if (size > available) size = available;  // cut short, or a streamed header
            length = double(size / blockAlign) / rate;
            return {};
        }
        pos += size + (size & 1);  // chunks are padded to even sizes
    }
    return "no sample data";
}

uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

}  // namespace

// Read here rather than through FFmpeg so that a level full of voices never loads the
// FFmpeg libraries (some 25 MB resident, with all they pull in). The first page's
// packet names the codec, its rate and channels; the last page of the stream holds the
// position of its last sample.
bool readOggHeader(const std::string& path, double& length, int& rate, int& channels) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return false;
    const uint64_t fileSize = uint64_t(f.tellg());
    constexpr size_t kHeader = 27;
    std::vector<uint8_t> head(std::min<uint64_t>(fileSize, 512));
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()))) return false;
    if (head.size() < kHeader + 1 || std::memcmp(head.data(), "OggS", 4) != 0 || head[4] != 0) return false;
    const uint32_t serial = le32(&head[14]);
    const size_t packet = kHeader + head[26];
    if (packet + 19 > head.size()) return false;
    const uint8_t* p = &head[packet];
    int64_t preSkip = 0;
    if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
        channels = p[11];
        rate = int(le32(p + 12));
    } else if (std::memcmp(p, "OpusHead", 8) == 0) {
        channels = p[9];
        preSkip = le16(p + 10);
        rate = 48000;  // Opus positions count at 48 kHz whatever the source was
    } else {
        return false;
    }
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return false;
    // A page is at most 65 307 bytes: the last whole one lies in the file's tail.
    const uint64_t tailSize = std::min<uint64_t>(fileSize, 65536 + 512);
    std::vector<uint8_t> tail(tailSize);
    f.seekg(std::streamoff(fileSize - tailSize));
    if (!f.read(reinterpret_cast<char*>(tail.data()), std::streamsize(tailSize))) return false;
    for (size_t at = tailSize >= kHeader ? tailSize - kHeader : 0;; --at) {
        const uint8_t* pg = &tail[at];
        if (at + kHeader <= tailSize && std::memcmp(pg, "OggS", 4) == 0 && pg[4] == 0 && le32(pg + 14) == serial) {
            size_t segments = pg[26], body = 0;
            if (at + kHeader + segments <= tailSize) {
                for (size_t i = 0; i < segments; ++i) body += pg[kHeader + i];
                const auto granule = int64_t(le64(pg + 6));
                // A page cut short (a copy that stopped) does not count: what is there plays.
                if (at + kHeader + segments + body <= tailSize && granule >= 0) {
                    length = double(std::max<int64_t>(granule - preSkip, 0)) / rate;
                    return true;
                }
            }
        }
        if (at == 0) return false;
    }
}

namespace {

std::string readWithFfmpeg(const std::string& path, double& length, int& rate, int& channels) {
    std::string why;
    const FfmpegApi* ff = ffmpegApi(&why);
    if (!ff) return "cannot be read without the FFmpeg libraries (" + why + ")";
    AVFormatContext* fmt = nullptr;
    if (ff->avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return "not a readable sound file";
    std::string err;
    if (ff->avformat_find_stream_info(fmt, nullptr) < 0) err = "its streams cannot be read";
    int s = err.empty() ? ff->av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (err.empty() && s < 0) err = "no audio stream";
    if (err.empty()) {
        AVStream* st = fmt->streams[s];
        rate = st->codecpar->sample_rate;
        channels = st->codecpar->ch_layout.nb_channels;
        if (st->duration > 0)
            length = double(st->duration) * av_q2d(st->time_base);
        else if (fmt->duration > 0)
            length = double(fmt->duration) / AV_TIME_BASE;
        else
            err = "its length is unknown";
    }
    ff->avformat_close_input(&fmt);
    return err;
}

bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

AudioClip::~AudioClip() { audio_backend::releaseChunk(chunk_, chunkDevice_); }

std::shared_ptr<AudioClip> AudioClip::open(const std::string& name, const std::string& path, std::string& error) {
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = name;
    c->path_ = path;
    if (endsWith(path, ".wav") || endsWith(path, ".WAV"))
        error = readWav(path, c->length_, c->sampleRate_, c->channels_);
    else if (!readOggHeader(path, c->length_, c->sampleRate_, c->channels_))
        error = readWithFfmpeg(path, c->length_, c->sampleRate_, c->channels_);
    if (!error.empty()) return nullptr;
    return c;
}

void registerAudioClipLoader() {
    Assets::get().registerLoader<AudioClip>([](const std::string& name) -> std::shared_ptr<AudioClip> {
        // A name may carry its extension ("click.wav"); otherwise WAV is tried, then OGG.
        std::array<std::string, 2> candidates;
        if (endsWith(name, ".wav") || endsWith(name, ".ogg"))
            candidates = {"audio/" + name, ""};
        else
            candidates = {"audio/" + name + ".wav", "audio/" + name + ".ogg"};
        for (const std::string& rel : candidates) {
            if (rel.empty()) continue;
            std::string path = Assets::get().findFile(rel);
            if (path.empty()) continue;
            std::string error;
            auto clip = AudioClip::open(name, path, error);
            if (!clip) logf("sound clip \"{}\": {}: {}", name, rel, error);
            return clip;
        }
        return nullptr;  // the assets say "no such sound clip"
    });
}

}  // namespace bb
