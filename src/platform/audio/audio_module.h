// The audio module: the output device, the master volume and mute of the settings
// store, the music channel, and the voices (sounds now playing) of every source.
//
// Timing follows the engine's unscaled clock, not the device: a clip started at
// time t is playing until t + its length on that clock, so headless runs (no
// device, or SDL's dummy driver) and tests see the same thing as a player. The
// device, when there is one, only makes the sound heard. Sound is not slowed by
// the time scale: a paused game still hears its clicks.
//
// Stored settings (integers, see docs/audio.md):
//   "MasterVolume"  0..100, default 100: scales every sound and the music
//   "Mute"          1 silences everything, default 0
//   "MusicVolume"   0..100, default 50: the music channel, under the master volume
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/handle.h"

namespace bb {

class AudioSource;
class Settings;

namespace audio_keys {
inline constexpr const char* MasterVolume = "MasterVolume";  // int 0..100
inline constexpr const char* Mute = "Mute";                  // int, 1 muted
inline constexpr const char* MusicVolume = "MusicVolume";    // int 0..100
}  // namespace audio_keys

struct AudioOptions {
    bool openDevice = true;  // false: no device at all (headless runs, logic tests)
    int sampleRate = 44100;
    int channels = 64;       // voices at once on the device
    // Decoded samples kept for clips that have stopped sounding, so that a click or a
    // cheer played again starts at once; the least recently played go beyond this.
    // A voice line sounds at some 180 KB a second: keeping every line heard would
    // grow by megabytes a level. A mono clip is kept as one channel (half that) and
    // spread to the device's two again when it next plays.
    size_t decodedBudget = size_t(3) << 19;
};

using VoiceId = uint32_t;  // 0: none

class AudioModule final : public EngineModule {
public:
    AudioModule(Engine& engine, AudioOptions options = {});
    ~AudioModule() override;
    const char* moduleName() const override { return "audio"; }
    void lateFrame(Engine&) override;

    // ---- device -------------------------------------------------------------
    bool deviceOpen() const { return device_ != 0; }
    int outputRate() const { return outRate_; }          // of the open device
    int outputChannels() const { return outChannels_; }  // 1 or 2

    // ---- settings (stored at once, read back by the next run) -----------------
    float masterVolume() const;  // 0..1
    void setMasterVolume(float v);
    bool muted() const;
    void setMuted(bool m);
    float musicVolume() const;  // 0..1
    void setMusicVolume(float v);
    // What a sound of this volume is played at: master × volume, 0 when muted.
    float outputGain(float volume) const;

    // ---- music: one clip at a time, looping by default ---------------------------
    void playMusic(std::shared_ptr<AudioClip> clip, bool loop = true);
    void playMusic(const std::string& clipName, bool loop = true);
    void stopMusic();
    bool musicPlaying() const;
    const std::string& musicClip() const { return music_.name; }

    // ---- sounds of no object ------------------------------------------------------
    // A one-shot that belongs to no source (a UI button's click), at volume under the
    // master volume; traced like any other with the object "UI". Empty: skipped.
    void playUiSound(const std::string& clipName, float volume);

    // ---- voices (for AudioSource and VideoPlayer) --------------------------------
    // Starts a clip on the device, its gain taken each frame from the source's
    // volume and mute (times scale); 0 without a device or when it cannot play.
    VoiceId startClip(std::shared_ptr<AudioClip> clip, Ref<AudioSource> source, float scale, bool loop);
    // Starts raw samples in the device's format (outputRate, outputChannels, 16 bit).
    VoiceId startSamples(std::shared_ptr<const std::vector<int16_t>> samples, float gain);
    void setVoiceGain(VoiceId v, float gain);  // for voices of startSamples
    void stopVoice(VoiceId v);
    // Still sounding on the device (false without a device).
    bool voiceSounding(VoiceId v) const;
    size_t voicesOnDevice() const;
    // The device volume (0..128) a voice is mixed at; -1 when it is not sounding.
    int voiceDeviceVolume(VoiceId v) const;

    // ---- decoded samples -------------------------------------------------------------
    // Bytes of decoded samples held on the device, for every clip.
    size_t decodedBytes() const { return decodedBytes_; }
    // Whether a clip's samples are decoded now (as sounding, or kept as one channel),
    // and a digest of them as the device plays them (0: not decoded).
    bool isDecoded(const AudioClip& clip) const;
    uint64_t decodedDigest(const AudioClip& clip) const;

private:
    struct Voice {
        VoiceId id = 0;
        int channel = -1;
        Ref<AudioSource> source;  // gain from its volume and mute; none: fixedGain
        float scale = 1;
        float fixedGain = 1;
        bool fromSource = false;
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<const std::vector<int16_t>> samples;
        void* ownChunk = nullptr;  // the chunk made for samples
    };
    struct Music {
        std::string name;
        std::shared_ptr<AudioClip> clip;
        void* handle = nullptr;
        double startedAt = 0;
        bool loop = false;
        bool playing = false;
    };
    void openDevice(const AudioOptions& o);
    void closeDevice();
    void* chunkFor(const std::shared_ptr<AudioClip>& clip);
    // Frees the samples of clips no voice plays, least recently played first, while
    // more than the budget is decoded.
    void trimDecoded();
    VoiceId place(Voice v, void* chunk, bool loop);
    void dropVoice(size_t index);
    void applyGain(const Voice& v) const;
    void applyMusicGain() const;
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;

    Engine& engine_;
    uint64_t device_ = 0;
    int outRate_ = 0, outChannels_ = 0;
    std::vector<Voice> voices_;
    struct Decoded {
        std::weak_ptr<AudioClip> clip;
        size_t bytes = 0;
        uint64_t lastPlayed = 0;  // of useClock_
        // The one channel of a mono clip's stereo samples while no voice plays it
        // (its chunk freed meanwhile).
        std::vector<int16_t> mono;
        bool keptWhole = false;  // not one channel twice over: not looked at again
    };
    Decoded* decodedOf(const AudioClip& clip);
    const Decoded* decodedOf(const AudioClip& clip) const;
    // Keeps a mono clip that stopped sounding as one channel.
    void keepOneChannel(Decoded& d, AudioClip& clip);
    std::vector<Decoded> decoded_;  // clips with samples on this device
    size_t decodedBytes_ = 0;
    size_t decodedBudget_ = 0;
    uint64_t useClock_ = 0;
    VoiceId nextId_ = 1;
    Music music_;
    float lastMaster_ = -1, lastMusic_ = -1;
    bool lastMuted_ = false;
};

}  // namespace bb
