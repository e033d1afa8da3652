// Encodes RGB frames and a stereo sound track into a WebM file (VP8 and Vorbis),
// with FFmpeg's libraries. Open, add frames and sound in any order, finish.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bbtools {

class ClipWriter {
public:
    ClipWriter();
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // Returns an error text, empty on success.
    std::string open(const std::string& path, int width, int height, int fps, int sampleRate);
    // One frame, width × height × 3 bytes, rows top to bottom.
    std::string addFrame(const std::vector<uint8_t>& rgb);
    // Mono samples in -1..1, put on both channels.
    std::string addSound(const std::vector<float>& mono);
    // Flushes the encoders and writes the file's index.
    std::string finish();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace bbtools
