// Reading a video file with FFmpeg: pictures in order as RGBA, and the whole sound
// track at once in the audio device's format. Only the video module uses it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bb {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Returns an error text, empty when the file has a picture stream we can decode.
    std::string open(const std::string& path);
    int width() const;
    int height() const;
    double length() const;  // seconds; the container's, else the picture stream's
    bool hasSound() const;

    // Decodes every picture due by time t (seconds from the start) and keeps the
    // last of them; true when that is a new picture.
    bool advanceTo(double t);
    // No pictures are left (the last one is on show).
    bool atEnd() const;
    // The picture on show: width × height × 4 bytes, rows top to bottom.
    const std::vector<uint8_t>& picture() const;
    double pictureTime() const;  // its time in the clip, -1 before the first
    // Back to the start (the next advanceTo shows the first picture again).
    bool rewind();

    // The sound track as interleaved 16-bit samples; at most maxSeconds of it.
    std::string decodeSound(int rate, int channels, double maxSeconds, std::vector<int16_t>& out) const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace bb
