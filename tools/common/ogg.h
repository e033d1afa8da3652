// Ogg Vorbis files from float samples, and the 16-bit PCM WAV files espeak-ng
// writes read back as floats (the build's sound tools).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace bbtools {

// Reads a PCM WAV file of 16-bit samples; false when it is anything else.
inline bool readWav16(const std::string& path, std::vector<float>& samples, int& rate, int& channels) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> b;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    auto u32 = [&](size_t i) { return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24; };
    auto u16 = [&](size_t i) { return uint16_t(b[i] | b[i + 1] << 8); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = u32(at + 4);
        size_t body = at + 8;
        // espeak-ng streams its WAV and may leave the data size at its maximum.
        size_t end = size > b.size() - body ? b.size() : body + size;
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && end - body >= 16) {
            if (u16(body) != 1 || u16(body + 14) != 16) return false;  // 16-bit PCM only
            channels = u16(body + 2);
            rate = int(u32(body + 4));
            haveFormat = channels > 0 && rate > 0;
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            if (!haveFormat) return false;
            samples.clear();
            for (size_t i = body; i + 1 < end; i += 2) samples.push_back(float(int16_t(u16(i))) / 32768.0f);
            return true;
        }
        at = end + (size & 1);
    }
    return false;
}

// Writes samples (interleaved when channels > 1) as Ogg Vorbis at a VBR quality
// from -0.1 (smallest) to 1 (best).
inline bool writeOgg(const std::string& path, const std::vector<float>& samples, int rate, int channels, float quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "brightbell build");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x42424253);  // a fixed serial: the same input makes the same file
    bool ok = true;
    auto writePage = [&](const ogg_page& og) {
        ok = ok && std::fwrite(og.header, 1, size_t(og.header_len), f) == size_t(og.header_len);
        ok = ok && std::fwrite(og.body, 1, size_t(og.body_len), f) == size_t(og.body_len);
    };
    {
        ogg_packet header, comments, codes;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codes);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codes);
        ogg_page og;
        while (ogg_stream_flush(&os, &og) != 0) writePage(og);
    }
    const size_t frames = samples.size() / size_t(channels);
    const size_t kChunk = 4096;
    bool eos = false;
    for (size_t at = 0; !eos;) {
        size_t n = frames - at < kChunk ? frames - at : kChunk;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ogg_page og;
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is flushed once the end-of-stream page went out.
            ogg_page og;
            while (ogg_stream_flush(&os, &og) != 0) {
                writePage(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Seconds of sound in an Ogg Vorbis file (the last page's sample position over the
// rate of its header), or a negative value when it is not one.
inline double oggSeconds(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::vector<uint8_t> b;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    if (b.size() < 58 || std::memcmp(b.data(), "OggS", 4) != 0) return -1;
    size_t body = 27 + size_t(b[26]);  // the first page holds the identification header alone
    if (body + 16 > b.size() || b[body] != 1 || std::memcmp(&b[body + 1], "vorbis", 6) != 0) return -1;
    uint32_t rate = uint32_t(b[body + 12]) | uint32_t(b[body + 13]) << 8 | uint32_t(b[body + 14]) << 16 |
                    uint32_t(b[body + 15]) << 24;
    if (rate == 0) return -1;
    for (size_t at = b.size() - 14; at-- > 0;) {
        if (std::memcmp(&b[at], "OggS", 4) != 0) continue;
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | b[at + 6 + size_t(i)];
        return double(granule) / rate;
    }
    return -1;
}

}  // namespace bbtools
