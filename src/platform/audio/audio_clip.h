// Sound clips: named assets read from audio/<name>.wav or audio/<name>.ogg (the
// source assets first, then the sounds and voices the build makes).
//
// Loading reads only the file's header, so a clip's length is known with no audio
// device at all (headless runs, tests); the samples are decoded by the audio
// module the first time the clip is played on a real device.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets.h"

namespace bb {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    double length() const { return length_; }  // seconds
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

    // Reads the header of a WAV or OGG file. On a fault returns nullptr and says
    // why in error ("not a WAV file", "no audio stream", ...).
    static std::shared_ptr<AudioClip> open(const std::string& name, const std::string& path, std::string& error);

private:
    friend class AudioModule;
    AudioClip() = default;
    std::string name_, path_;
    double length_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    // The decoded samples on the open device (owned by the audio module's backend).
    void* chunk_ = nullptr;
    uint64_t chunkDevice_ = 0;  // which opening of the device they belong to
    bool unplayable_ = false;   // the backend refused it once; said so in the log
};

// The length (seconds), rate and channels of an Ogg Vorbis or Ogg Opus file; false for
// another stream or a file it cannot follow (AudioClip::open then asks FFmpeg).
bool readOggHeader(const std::string& path, double& length, int& rate, int& channels);

template <>
struct AssetTraits<AudioClip> {
    static constexpr const char* kind = "sound clip";
};

// Registers the loader of sound clips with the assets (done by registerAudioClasses).
void registerAudioClipLoader();

}  // namespace bb
