/*
 * Turns requests for sounds and music into SDL_mixer calls and keeps the record of what plays.
 * Each request follows one path: chunkFor finds or decodes the samples, place puts them on a
 * channel and lists a Voice, and trimDecoded then brings the store of decoded samples back towards
 * its budget. lateFrame does the upkeep: it drops finished voices, reapplies gains, trims again
 * and ends music whose time is up. The open device is shared state of the process, so chunks carry
 * the number of the device they were made for and count only while that device is open. Without a
 * device, music state and traces go on and voice ids are 0.
 */
#include "platform/audio/audio_module.h"

#include <SDL.h>        // Required for: the audio subsystem

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer_api.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/trace.h"

namespace bb {

// ---- the one device of the process ----------------------------------------------
// SDL_mixer is process-wide: one module at a time owns it; another one made
// meanwhile (a second engine in a test) runs without a device.
namespace {
// Number of the device now open, 0 for none. It also works as the lock that keeps a second module
// from opening one.
uint64_t g_openDevice = 0;
// Only ever counts up, so a chunk marked with device 1 can't pass for one of device 2 after a
// close and a reopen.
uint64_t g_lastDevice = 0;
const MixerApi* g_mix = nullptr;  // opened with the first device; every call below needs one

// Rounds, then clamps to the mixer's range of 0 to 128: a gain of 0.5 gives 64, and 2.0 gives 256,
// cut to 128.
int deviceVolume(float gain) { return std::clamp(int(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }
// Stored settings may hold any integer, so the clamp comes on reading too: 150 reads as 1.0 and -5
// as 0.
float percent(int v) { return float(std::clamp(v, 0, 100)) / 100.0f; }
int toPercent(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 100)); }
}  // namespace

namespace audio_backend {
uint64_t currentDevice() { return g_openDevice; }
void releaseChunk(void*& chunk, uint64_t device) {
    // A chunk goes to the mixer only if its device is the one open now; otherwise just the pointer
    // is cleared. It is taken by reference, so the owner's copy becomes null and a second release
    // does nothing.
    if (chunk && device != 0 && device == g_openDevice) g_mix->Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
    chunk = nullptr;
}
}  // namespace audio_backend

// ---- lifetime ---------------------------------------------------------------------
AudioModule::AudioModule(Engine& engine, AudioOptions options) : engine_(engine), decodedBudget_(options.decodedBudget) {
    if (options.openDevice) openDevice(options);
}

AudioModule::~AudioModule() { closeDevice(); }

void AudioModule::openDevice(const AudioOptions& o) {
    // Tested before anything is initialised, so a module that is turned away has nothing to undo
    // and leaves device_ at 0, which makes its closeDevice a no-op.
    if (g_openDevice != 0) {
        logLine("audio: the output device is in use by another engine; this one plays unheard");
        return;
    }
    std::string why;
    if (!g_mix && !(g_mix = mixerApi(&why))) {
        logf("audio: no sound mixer ({}); sounds play unheard", why);
        return;
    }
    // SDL counts the starts of a subsystem, so each failure after this one must be matched by
    // SDL_QuitSubSystem before returning.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf("audio: no audio subsystem ({}); sounds play unheard", SDL_GetError());
        return;
    }
    if (g_mix->Mix_OpenAudio(o.sampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        logf("audio: no output device ({}); sounds play unheard", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int freq = 0, chans = 0;
    Uint16 format = 0;
    // The device may differ from what was asked, for instance 48000 Hz instead of 44100. The
    // values read back here are the ones kept in outRate_ and outChannels_, which makers of raw
    // samples must match.
    g_mix->Mix_QuerySpec(&freq, &format, &chans);
    if (format != AUDIO_S16SYS || (chans != 1 && chans != 2)) {
        // Samples of videos are made in the device's format; keep to the two we make.
        logf("audio: the device offers an unusual format ({} channels); sounds play unheard", chans);
        g_mix->Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    g_mix->Mix_AllocateChannels(o.channels);
    outRate_ = freq;
    outChannels_ = chans;
    // Set last, once nothing can fail any more: a non-zero device_ means that this module owns the
    // mixer and that g_mix is loaded.
    device_ = g_openDevice = ++g_lastDevice;
    logf("audio: output at {} Hz, {} channels ({})", freq, chans, SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
}

void AudioModule::closeDevice() {
    if (!device_) return;
    // Order matters from here on. Playback halts first, then voices, music and clip samples are
    // freed, and only then does the mixer close. g_openDevice must keep its value until the
    // samples are released, because releaseChunk compares against it.
    g_mix->Mix_HaltChannel(-1);
    g_mix->Mix_HaltMusic();
    // Goes from the back because dropVoice erases the entry; this also frees the chunks made for
    // raw samples.
    for (size_t i = voices_.size(); i-- > 0;) dropVoice(i);
    if (music_.handle) g_mix->Mix_FreeMusic(static_cast<Mix_Music*>(music_.handle));
    music_.handle = nullptr;
    for (Decoded& d : decoded_)
        if (auto clip = d.clip.lock()) audio_backend::releaseChunk(clip->chunk_, clip->chunkDevice_);
    decoded_.clear();
    decodedBytes_ = 0;
    g_mix->Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_openDevice = 0;
    device_ = 0;
}

// ---- settings ---------------------------------------------------------------------
float AudioModule::masterVolume() const { return percent(engine_.settings().getInt(audio_keys::MasterVolume, 100)); }
void AudioModule::setMasterVolume(float v) { engine_.settings().setInt(audio_keys::MasterVolume, toPercent(v)); }
bool AudioModule::muted() const { return engine_.settings().getInt(audio_keys::Mute, 0) != 0; }
void AudioModule::setMuted(bool m) { engine_.settings().setInt(audio_keys::Mute, m ? 1 : 0); }
float AudioModule::musicVolume() const { return percent(engine_.settings().getInt(audio_keys::MusicVolume, 50)); }
void AudioModule::setMusicVolume(float v) { engine_.settings().setInt(audio_keys::MusicVolume, toPercent(v)); }

float AudioModule::outputGain(float volume) const {
    // Mute wins over every volume. Otherwise a master of 80 and a volume of 0.5 give 0.4, which
    // deviceVolume turns into 51 of 128.
    if (muted()) return 0;
    return masterVolume() * std::clamp(volume, 0.0f, 1.0f);
}

// ---- per frame --------------------------------------------------------------------
void AudioModule::lateFrame(Engine&) {
    // The settings can change from anywhere (a menu, a headless script): follow them.
    float master = masterVolume(), music = musicVolume();
    bool mute = muted();
    // lastMaster_ and lastMusic_ start at -1, which no clamped volume can equal, so the first
    // frame counts as a change.
    bool settingsChanged = master != lastMaster_ || music != lastMusic_ || mute != lastMuted_;
    lastMaster_ = master, lastMusic_ = music, lastMuted_ = mute;

    for (size_t i = voices_.size(); i-- > 0;) {
        Voice& v = voices_[i];
        // This check comes before the one for a lost source, so by the time a channel is halted
        // below it is known to be playing this voice's own chunk.
        if (!voiceSounding(v.id)) {
            dropVoice(i);
            continue;
        }
        if (v.fromSource && !v.source) {  // its source is gone: so is its sound
            g_mix->Mix_HaltChannel(v.channel);
            dropVoice(i);
            continue;
        }
        // A source's volume and mute are plain fields: scripts write them any time.
        applyGain(v);
    }
    // Runs after finished voices are dropped, since a clip still listed in a voice counts as
    // playing and can't be trimmed.
    trimDecoded();
    // Only music needs the change flag; the loop above has already given each remaining voice its
    // gain for this frame.
    if (settingsChanged) applyMusicGain();
    // Only the playing flag is cleared when the time is up. Name, clip and handle stay until
    // stopMusic, the next playMusic or, for the handle, closeDevice.
    if (music_.playing && !music_.loop && music_.clip &&
        engine_.time().unscaledTime() >= music_.startedAt + music_.clip->length())
        music_.playing = false;
}

// ---- music ------------------------------------------------------------------------
void AudioModule::playMusic(const std::string& clipName, bool loop) {
    if (clipName.empty()) return;
    playMusic(Assets::get().load<AudioClip>(clipName), loop);
}

void AudioModule::playMusic(std::shared_ptr<AudioClip> clip, bool loop) {
    if (!clip) return;
    // The old handle must be freed before music_ is overwritten. The clip is a parameter held by
    // value, so it survives the reset even if it is the one that was playing.
    stopMusic();
    music_.name = clip->name();
    music_.clip = clip;
    music_.loop = loop;
    // State and trace are set before the device is looked at, so musicPlaying answers the same
    // with or without one.
    music_.playing = true;
    music_.startedAt = engine_.time().unscaledTime();
    Trace::event("music", {{"clip", clip->name()}, {"loop", loop}});
    if (!device_) return;
    Mix_Music* m = g_mix->Mix_LoadMUS(clip->path().c_str());
    if (!m) {
        logf("music \"{}\": cannot be played: {}", clip->name(), Mix_GetError());
        return;
    }
    music_.handle = m;
    // Set before playback starts, so the first moments are not heard at the previous volume.
    applyMusicGain();
    // Mix_PlayMusic counts plays, so 1 means once, while Mix_PlayChannel in place counts repeats
    // and takes 0 for once. In both, -1 loops without end.
    if (g_mix->Mix_PlayMusic(m, loop ? -1 : 1) != 0) logf("music \"{}\": cannot be played: {}", clip->name(), Mix_GetError());
}

void AudioModule::stopMusic() {
    if (music_.handle) {
        g_mix->Mix_HaltMusic();
        g_mix->Mix_FreeMusic(static_cast<Mix_Music*>(music_.handle));
        music_.handle = nullptr;
    }
    // Clears the rest as well, so musicClip returns an empty name after a stop.
    music_ = Music{};
}

bool AudioModule::musicPlaying() const { return music_.playing; }

void AudioModule::applyMusicGain() const {
    if (device_) g_mix->Mix_VolumeMusic(deviceVolume(outputGain(musicVolume())));
}

// ---- sounds of no object ------------------------------------------------------------
void AudioModule::playUiSound(const std::string& clipName, float volume) {
    if (clipName.empty()) return;
    auto clip = Assets::get().load<AudioClip>(clipName);
    if (!clip) return;  // the assets said why
    // Traced before the device check, so a run without a device still records the sound.
    Trace::event("sound", {{"clip", clip->name()}, {"volume", volume}, {"object", "UI"}});
    if (!device_) return;
    void* chunk = chunkFor(clip);
    if (!chunk) return;
    Voice v;
    v.fixedGain = volume;
    v.clip = clip;
    place(std::move(v), chunk, false);
    // Trimming must wait until place has listed the voice: that entry marks the clip as playing
    // and keeps its chunk from being freed under the mixer.
    trimDecoded();
}

// ---- voices -----------------------------------------------------------------------
AudioModule::Decoded* AudioModule::decodedOf(const AudioClip& clip) {
    // An expired entry locks to null and so never matches, even if a new clip was created at the
    // old address. The pointer returned is good only until decoded_ next changes.
    for (Decoded& d : decoded_)
        if (auto c = d.clip.lock(); c.get() == &clip) return &d;
    return nullptr;
}
const AudioModule::Decoded* AudioModule::decodedOf(const AudioClip& clip) const {
    return const_cast<AudioModule*>(this)->decodedOf(clip);
}

void* AudioModule::chunkFor(const std::shared_ptr<AudioClip>& clip) {
    // Three sources are tried, cheapest first: the chunk already on this device, the single
    // channel kept by keepOneChannel, and the file itself. The first two renew lastPlayed, which
    // decides what trimDecoded lets go first.
    if (clip->chunk_ && clip->chunkDevice_ == device_) {
        if (Decoded* d = decodedOf(*clip)) d->lastPlayed = ++useClock_;
        return clip->chunk_;
    }
    if (Decoded* d = decodedOf(*clip); d && !d->mono.empty()) {
        // Spread back to both channels: the same bytes Mix_LoadWAV gave, without decoding.
        const size_t frames = d->mono.size();
        // Both blocks must come from SDL_malloc, because the mixer will free them with SDL's own
        // allocator.
        auto* c = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        auto* buf = static_cast<int16_t*>(SDL_malloc(frames * 2 * sizeof(int16_t)));
        if (c && buf) {
            for (size_t i = 0; i < frames; ++i) buf[2 * i] = buf[2 * i + 1] = d->mono[i];
            c->allocated = 1;  // Mix_FreeChunk frees both with SDL_free
            c->abuf = reinterpret_cast<Uint8*>(buf);
            c->alen = Uint32(frames * 2 * sizeof(int16_t));
            c->volume = MIX_MAX_VOLUME;
            clip->chunk_ = c;
            clip->chunkDevice_ = device_;
            decodedBytes_ += c->alen;
            // Swaps the old size for the new one in the total: 1000 frames held as 2000 bytes of
            // mono become 4000 bytes of stereo.
            decodedBytes_ -= d->bytes;
            d->bytes = c->alen;
            d->lastPlayed = ++useClock_;
            // Swapping with an empty vector gives the memory back, which clear() would not. An
            // empty mono also marks the entry as having its samples in a chunk.
            std::vector<int16_t>().swap(d->mono);
            return c;
        }
        SDL_free(c);
        SDL_free(buf);
        decodedBytes_ -= d->bytes;  // no room for them: decoded again below
        // The subtraction gives the entry's index. Erasing it keeps one entry per clip, as the
        // load below adds a new one.
        decoded_.erase(decoded_.begin() + (d - decoded_.data()));
    }
    if (clip->unplayable_) return nullptr;
    Mix_Chunk* c = g_mix->Mix_LoadWAV(clip->path().c_str());
    if (!c) {
        logf("sound clip \"{}\": cannot be played: {}", clip->name(), Mix_GetError());
        clip->unplayable_ = true;  // say it once
        return nullptr;
    }
    clip->chunk_ = c;
    clip->chunkDevice_ = device_;
    // Remembered so that closing the device frees the samples of clips still cached.
    decoded_.push_back({clip, c->alen, ++useClock_});
    decodedBytes_ += c->alen;
    return c;
}

void AudioModule::keepOneChannel(Decoded& d, AudioClip& clip) {
    if (d.keptWhole || !clip.chunk_ || clip.chunkDevice_ != device_) return;
    const auto* c = static_cast<const Mix_Chunk*>(clip.chunk_);
    const auto* s = reinterpret_cast<const int16_t*>(c->abuf);
    const size_t frames = c->alen / (2 * sizeof(int16_t));
    // Set in advance so that each early return below leaves the clip marked and later trims don't
    // compare its samples again. It is taken back only when all frames match.
    d.keptWhole = true;
    if (clip.channels() != 1 || outChannels_ != 2 || c->alen % (2 * sizeof(int16_t)) != 0) return;
    // Only when both channels are the same, sample for sample: kept this way, it plays
    // again exactly as decoded.
    for (size_t i = 0; i < frames; ++i)
        if (s[2 * i] != s[2 * i + 1]) return;
    d.keptWhole = false;
    std::vector<int16_t> mono(frames);
    for (size_t i = 0; i < frames; ++i) mono[i] = s[2 * i];
    // The copy in mono must be complete before this call, since s points into the chunk being
    // freed.
    audio_backend::releaseChunk(clip.chunk_, clip.chunkDevice_);
    decodedBytes_ -= d.bytes;
    d.mono = std::move(mono);
    // Half the former size: 4000 bytes of stereo are now counted as 2000.
    d.bytes = d.mono.size() * sizeof(int16_t);
    decodedBytes_ += d.bytes;
}

void AudioModule::trimDecoded() {
    // Clips the assets let go of freed their samples themselves.
    for (size_t i = decoded_.size(); i-- > 0;)
        if (decoded_[i].clip.expired()) {
            decodedBytes_ -= decoded_[i].bytes;
            decoded_.erase(decoded_.begin() + long(i));
        }
    // A voice that has ended still counts here until lateFrame or place drops it, which errs on
    // the side of keeping samples.
    auto playing = [&](const std::shared_ptr<AudioClip>& c) {
        return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.clip == c; });
    };
    // Halving comes before the budget test, so clips are thrown out only if the saving is not
    // enough.
    for (Decoded& d : decoded_)
        if (auto c = d.clip.lock(); c && d.mono.empty() && !playing(c)) keepOneChannel(d, *c);
    while (decodedBytes_ > decodedBudget_) {
        Decoded* oldest = nullptr;
        std::shared_ptr<AudioClip> clip;
        for (Decoded& d : decoded_) {
            if (oldest && d.lastPlayed >= oldest->lastPlayed) continue;
            auto c = d.clip.lock();
            // The lock is kept in clip so that the chosen clip outlives the scan and its chunk can
            // be released below.
            if (c && !playing(c)) oldest = &d, clip = std::move(c);
        }
        if (!oldest) return;  // what is left is playing
        // Does nothing for an entry held as mono, whose chunk is already null; erasing the entry
        // frees that vector.
        audio_backend::releaseChunk(clip->chunk_, clip->chunkDevice_);
        decodedBytes_ -= oldest->bytes;
        decoded_.erase(decoded_.begin() + (oldest - decoded_.data()));
    }
}

bool AudioModule::isDecoded(const AudioClip& clip) const {
    if (!device_) return false;
    if (clip.chunk_ && clip.chunkDevice_ == device_) return true;
    const Decoded* d = decodedOf(clip);
    return d && !d->mono.empty();
}

uint64_t AudioModule::decodedDigest(const AudioClip& clip) const {
    if (!isDecoded(clip)) return 0;
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto feed = [&](const Uint8* b, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    if (clip.chunk_ && clip.chunkDevice_ == device_) {
        const Mix_Chunk* c = static_cast<const Mix_Chunk*>(clip.chunk_);
        feed(c->abuf, c->alen);
        return h ^ c->alen;
    }
    // Feeding each sample twice repeats the left and right bytes of the stereo chunk, and the
    // length mixed in is the stereo one, so a clip has the same digest in either form.
    const std::vector<int16_t>& mono = decodedOf(clip)->mono;  // as the device would get them
    for (int16_t v : mono) {
        const auto* b = reinterpret_cast<const Uint8*>(&v);
        feed(b, sizeof v);
        feed(b, sizeof v);
    }
    return h ^ Uint32(mono.size() * 2 * sizeof(int16_t));
}

VoiceId AudioModule::startClip(std::shared_ptr<AudioClip> clip, Ref<AudioSource> source, float scale, bool loop) {
    if (!device_ || !clip) return 0;
    void* chunk = chunkFor(clip);
    if (!chunk) return 0;
    Voice v;
    v.source = source;
    v.fromSource = true;
    v.scale = scale;
    // chunkFor needed the clip above, so it is moved only now. The voice's reference keeps the
    // clip, and with it the chunk, alive while it plays.
    v.clip = std::move(clip);
    VoiceId id = place(std::move(v), chunk, loop);
    trimDecoded();
    return id;
}

VoiceId AudioModule::startSamples(std::shared_ptr<const std::vector<int16_t>> samples, float gain) {
    if (!device_ || !samples || samples->empty()) return 0;
    // The chunk only points at the samples; the voice keeps them alive while it plays.
    Mix_Chunk* c = g_mix->Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples->data())),
                                     Uint32(samples->size() * sizeof(int16_t)));
    if (!c) return 0;
    Voice v;
    v.fixedGain = gain;
    v.samples = std::move(samples);
    v.ownChunk = c;
    VoiceId id = place(std::move(v), c, false);
    // place takes over the chunk only when it succeeds. A Voice has no destructor that frees
    // ownChunk, so after a failure it has to be freed here.
    if (!id) g_mix->Mix_FreeChunk(c);
    return id;
}

VoiceId AudioModule::place(Voice v, void* chunk, bool loop) {
    int ch = g_mix->Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0);
    if (ch < 0) {
        // Every channel busy: the oldest voice gives way.
        if (voices_.empty()) return 0;
        // New voices are appended and erasing keeps their order, so the front is the one started
        // longest ago, looping or not. It is halted first because dropVoice alone does not silence
        // a clip.
        g_mix->Mix_HaltChannel(voices_.front().channel);
        dropVoice(0);
        ch = g_mix->Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0);
        if (ch < 0) return 0;
    }
    // A voice that finished on this channel since the last frame is over.
    for (size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].channel == ch) dropVoice(i);
    v.id = nextId_++;
    // Skips 0 when the counter wraps, since 0 tells callers that no voice was started.
    if (nextId_ == 0) nextId_ = 1;
    v.channel = ch;
    voices_.push_back(std::move(v));
    applyGain(voices_.back());
    return voices_.back().id;
}

void AudioModule::applyGain(const Voice& v) const {
    float gain = v.fixedGain;
    if (v.fromSource) {
        const AudioSource* s = v.source.get();
        // The product is clamped later in outputGain: volume 0.5 with scale 0.5 gives 0.25, or 32
        // of 128 at full master, while scale 3 gives 1.5 and plays at 1.
        gain = s && !s->mute ? s->volume * v.scale : 0;
    }
    g_mix->Mix_Volume(v.channel, deviceVolume(outputGain(gain)));
}

void AudioModule::setVoiceGain(VoiceId id, float gain) {
    // An id that is no longer listed is ignored. For a voice with a source the value is stored but
    // not used, as applyGain reads the source instead.
    if (Voice* v = find(id)) {
        v->fixedGain = gain;
        applyGain(*v);
    }
}

void AudioModule::stopVoice(VoiceId id) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == id) {
            g_mix->Mix_HaltChannel(voices_[i].channel);
            dropVoice(i);
            return;
        }
}

void AudioModule::dropVoice(size_t index) {
    // Erasing moves later voices down and invalidates pointers into voices_, so loops that drop
    // several run from the back.
    Voice& v = voices_[index];
    if (v.ownChunk) g_mix->Mix_FreeChunk(static_cast<Mix_Chunk*>(v.ownChunk));  // halts it if it still plays
    voices_.erase(voices_.begin() + long(index));
}

bool AudioModule::voiceSounding(VoiceId id) const {
    const Voice* v = find(id);
    if (!v || !device_) return false;
    Mix_Chunk* expected = static_cast<Mix_Chunk*>(v->ownChunk ? v->ownChunk : v->clip ? v->clip->chunk_ : nullptr);
    // A busy channel is not proof enough, as it may have been handed to another sound; the chunk
    // on it must also be the one this voice started.
    return g_mix->Mix_Playing(v->channel) && g_mix->Mix_GetChunk(v->channel) == expected;
}

size_t AudioModule::voicesOnDevice() const {
    return size_t(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return voiceSounding(v.id); }));
}

int AudioModule::voiceDeviceVolume(VoiceId id) const {
    const Voice* v = find(id);
    if (!v || !voiceSounding(id)) return -1;
    // A volume of -1 asks the mixer for the current value and changes nothing.
    return g_mix->Mix_Volume(v->channel, -1);
}

AudioModule::Voice* AudioModule::find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
const AudioModule::Voice* AudioModule::find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

}  // namespace bb
