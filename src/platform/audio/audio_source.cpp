/*
 * Keeps the timing of a source's own clip and its one-shots, and asks the audio module to make
 * them heard. Whether something plays is worked out from its start time and length on the engine's
 * unscaled clock, never from the device, so a voice id of 0 changes nothing here. Starting needs
 * an active and enabled source, while stopping works at any time.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_module.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace bb {

void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}

// ---- lifecycle --------------------------------------------------------------------
void AudioSource::onEnable() {
    // A clip may so far be only a name; play() loads it on first use.
    if (playOnAwake && (clip || !clip.name.empty())) play();
}

// A source that goes inactive falls silent, one-shots included.
void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

// ---- the own clip -----------------------------------------------------------------
void AudioSource::play() {
    if (!canPlay("play")) return;
    if (!clip.ptr && !clip.name.empty()) clip.ptr = Assets::get().load<AudioClip>(clip.name);
    if (!clip) return;  // no clip assigned: nothing to play, as engines do
    AudioModule* m = module();
    // Without this the old voice would go on sounding with its id lost, out of reach of stop().
    if (m && voice_) m->stopVoice(voice_);
    playing_ = true;
    startedAt_ = now();
    // Copied, so that assigning another clip later does not alter the timing of the one playing.
    length_ = clip->length();
    voice_ = m ? m->startClip(clip.ptr, Ref<AudioSource>(this), 1.0f, loop) : 0;
    Trace::event("sound", {{"clip", clip->name()}, {"volume", volume}, {"object", gameObject().name()}});
}

void AudioSource::stop() {
    AudioModule* m = module();
    if (m) {
        // Ids of voices that have already ended are harmless: stopVoice finds no match and
        // returns.
        if (voice_) m->stopVoice(voice_);
        for (const Shot& s : shots_)
            if (s.voice) m->stopVoice(s.voice);
    }
    voice_ = 0;
    playing_ = false;
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    // playing_ stays true after the natural end, so the clock decides: started at 10 with a length
    // of 2.5, it plays until just before 12.5.
    return loop || now() < startedAt_ + length_;
}

double AudioSource::time() const {
    if (!isPlaying() || length_ <= 0) return 0;
    double t = now() - startedAt_;
    // A loop of 2.5 seconds is at 1.0 when 6 seconds have passed. The length check above keeps
    // fmod from dividing by zero.
    return loop ? std::fmod(t, length_) : t;
}

// ---- one-shots --------------------------------------------------------------------
void AudioSource::playOneShot(const AssetRef<AudioClip>& c, float volumeScale) {
    if (c.ptr)
        playOneShot(c.ptr, volumeScale);
    else
        playOneShot(c.name, volumeScale);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (clipName.empty()) return;  // optional sound fields left empty
    if (auto c = Assets::get().load<AudioClip>(clipName)) playOneShot(c, volumeScale);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c || !canPlay("playOneShot")) return;
    // Clears ended shots on each new one, so the list does not grow when nobody asks for the
    // count.
    prune();
    AudioModule* m = module();
    VoiceId v = m ? m->startClip(c, Ref<AudioSource>(this), volumeScale, false) : 0;
    // Recorded even when the voice is 0, so playingOneShots counts the same without a device.
    shots_.push_back({now() + c->length(), v});
    Trace::event("sound", {{"clip", c->name()}, {"volume", volumeScale}, {"object", gameObject().name()}});
}

size_t AudioSource::playingOneShots() const {
    prune();
    return shots_.size();
}

// ---- helpers ----------------------------------------------------------------------
void AudioSource::prune() const {
    double t = now();
    // Only forgets the entries; nothing is halted.
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [t](const Shot& s) { return t >= s.endsAt; }), shots_.end());
}

double AudioSource::now() const {
    Scene* s = gameObject().scene();
    return s ? s->engine().time().unscaledTime() : 0;
}

AudioModule* AudioSource::module() const {
    Scene* s = gameObject().scene();
    return s ? s->engine().module<AudioModule>() : nullptr;
}

bool AudioSource::canPlay(const char* what) {
    if (isActiveAndEnabled()) return true;
    if (!warnedDisabled_)
        logf("AudioSource on \"{}\": {} ignored: the source is not active and enabled", gameObject().name(), what);
    // Never reset, so a source logs this once in its life, whichever call came first.
    warnedDisabled_ = true;
    return false;
}

}  // namespace bb
