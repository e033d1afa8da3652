// A sound source on an object: its own clip (play, stop, loop) and any number of
// one-shots over it, all at the source's volume under the master volume.
//
//   auto* audio = getComponent<AudioSource>();
//   audio->playOneShot(SuccessSound, 1.0f);   // an empty clip field is skipped
//
// Every play is reported to the trace of a headless run as a "sound" event with
// the clip, the volume asked for and the object. Without an audio module (logic
// tests) a source still keeps its timing and its trace.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace bb {

using VoiceId = uint32_t;
class AudioModule;

class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;  // the source's own clip, for play()
    float volume = 1;          // 0..1, also scales the one-shots
    bool loop = false;         // the own clip starts again at its end
    bool playOnAwake = true;   // play() each time the source becomes active and enabled
    bool mute = false;         // silences this source (it keeps playing unheard)

    static void reflect(ClassBuilder<AudioSource>& c);

    // Starts the own clip from its beginning (stopping it first if it plays).
    void play();
    // Stops the own clip and every one-shot of this source.
    void stop();
    // The own clip is playing (one-shots do not count).
    bool isPlaying() const;
    // Seconds into the own clip; 0 when it is not playing.
    double time() const;

    // Plays a clip once over whatever plays, at volume × volumeScale. An empty
    // name is skipped silently; a clip that does not exist is said in the log.
    void playOneShot(const AssetRef<AudioClip>& c, float volumeScale = 1);
    void playOneShot(const std::string& clipName, float volumeScale = 1);
    void playOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
    // One-shots of this source still sounding.
    size_t playingOneShots() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Shot {
        double endsAt;
        VoiceId voice;
    };
    double now() const;
    AudioModule* module() const;
    bool canPlay(const char* what);
    void prune() const;

    double startedAt_ = 0;
    double length_ = 0;
    bool playing_ = false;
    VoiceId voice_ = 0;
    mutable std::vector<Shot> shots_;
    bool warnedDisabled_ = false;
};

}  // namespace bb
