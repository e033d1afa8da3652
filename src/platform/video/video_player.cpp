/*
 * Plays a video clip on an object and draws it on a UI screen. play() finds and opens the file,
 * shows the first picture and starts the sound; update() then moves `time_` on and asks the
 * decoder for what is due, and reachEnd() either starts the next pass or stops and tells the
 * listeners. Pictures go from the decoder's buffer into a texture owned by the current factory,
 * which VideoScreen switches to the UI's when it draws. The sound is decoded as a whole and played
 * as one voice started at the matching position.
 */
#include "platform/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/audio/audio_module.h"
#include "platform/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/shapes.h"  // Required for: fitInside
#include "platform/ui/ui_textures.h"
#include "platform/trace.h"
#include "platform/video/video_decoder.h"

namespace bb {

namespace {
// A sound track longer than this plays its beginning only (it is held in memory).
constexpr double kMaxSoundSeconds = 600;
}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::reflect(ClassBuilder<VideoPlayer>& c) {
    c.field("clip", &VideoPlayer::clip)
        .field("playOnAwake", &VideoPlayer::playOnAwake)
        .field("loop", &VideoPlayer::loop)
        .field("volume", &VideoPlayer::volume)
        .field("onFinished", &VideoPlayer::onFinished)
        .op("play", &VideoPlayer::play)
        .op("pause", &VideoPlayer::pause)
        .op("stop", &VideoPlayer::stop);
}

// ---- lifecycle --------------------------------------------------------------------
void VideoPlayer::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void VideoPlayer::onDisable() { stop(); }

void VideoPlayer::onDestroy() {
    stopSound();
    // Disabling only stops playback, so the last picture keeps its texture until the object is
    // destroyed.
    releaseTexture();
}

void VideoPlayer::update() {
    if (!playing_ || paused_) return;
    // play() merely marks a failure; the end is announced here, so listeners run from update() and
    // not inside their own call to play().
    if (failed_) {
        playing_ = false;
        reachEnd();
        return;
    }
    // Unscaled time: slowing or halting the game's clock does not slow the clip.
    time_ += engine().time().unscaledDeltaTime();
    if (decoder_->advanceTo(time_)) showPicture();
    if (AudioModule* a = engine().module<AudioModule>(); a && voice_) a->setVoiceGain(voice_, volume);
    double len = decoder_->length();
    // Length 0 means not known yet. The decoder may learn it when it runs out of pictures, and
    // from then on the clock decides, giving the last picture its full time.
    bool over = len > 0 ? time_ >= len : decoder_->atEnd();
    if (over) reachEnd();
}

// ---- control ----------------------------------------------------------------------
void VideoPlayer::play() {
    if (clip.empty()) return;
    // Resuming keeps `time_` and the decoder's place. Only the sound must be started again,
    // because pause() gave up its voice.
    if (playing_ && paused_) {
        paused_ = false;
        startSound();
        return;
    }
    if (playing_) return;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    Trace::event("video", {{"clip", clip}, {"event", "play"}});
    if (!prepare()) return;  // the end is reported by the next update
    // Skipped when the first picture, stamped 0, is still on show. A freshly opened clip has time
    // -1 and needs no rewind; one stopped at 3.2 s is rewound first.
    if (decoder_->pictureTime() != 0 || pictures_ == 0) {
        if (decoder_->pictureTime() >= 0 && !decoder_->rewind()) {
            failed_ = true;
            return;
        }
        if (decoder_->advanceTo(0)) showPicture();
    }
    startSound();
}

void VideoPlayer::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    stopSound();
}

void VideoPlayer::stop() {
    // The decoder and the texture stay, so the last picture remains visible and a later play()
    // need not open the file again. Listeners are not told, as the clip did not end.
    playing_ = paused_ = false;
    time_ = 0;
    stopSound();
}

double VideoPlayer::length() const { return prepared_ ? decoder_->length() : 0; }
int VideoPlayer::width() const { return prepared_ ? decoder_->width() : 0; }
int VideoPlayer::height() const { return prepared_ ? decoder_->height() : 0; }

const std::vector<uint8_t>& VideoPlayer::picture() const {
    // Gives the returned reference something lasting to point to when there is no picture.
    static const std::vector<uint8_t> none;
    return prepared_ && pictures_ > 0 ? decoder_->picture() : none;
}

// ---- opening ----------------------------------------------------------------------
bool VideoPlayer::prepare() {
    // A changed `clip` is noticed only here, so it takes effect at the next play() that starts
    // from a stop. After a failed open `prepared_` is false, and the next play() tries the file
    // again.
    if (prepared_ && openedClip_ == clip) return true;
    prepared_ = failed_ = false;
    soundTried_ = false;
    sound_.reset();
    pictures_ = 0;
    openedClip_ = clip;
    std::string rel, path;
    // The first extension found wins, so a .webm hides an .mp4 of the same name.
    for (const char* ext : {".webm", ".mp4", ".mkv"}) {
        rel = "video/" + clip + ext;
        path = Assets::get().findFile(rel);
        if (!path.empty()) break;
    }
    if (path.empty()) {
        logf("video \"{}\": no file video/{}.webm or video/{}.mp4", clip, clip, clip);
        failed_ = true;
        return false;
    }
    decoder_ = std::make_unique<VideoDecoder>();
    if (std::string err = decoder_->open(path); !err.empty()) {
        logf("video \"{}\": {}: {}", clip, rel, err);
        decoder_.reset();
        failed_ = true;
        return false;
    }
    prepared_ = true;
    return true;
}

void VideoPlayer::reachEnd() {
    ++timesFinished_;
    Trace::event("video", {{"clip", clip}, {"event", "end"}});
    if (loop && prepared_ && !failed_) {
        stopSound();
        // The time past the end carries into the next pass: loops keep to the clock.
        double len = decoder_->length();
        // A pass that ends at 10.03 s of a 10 s clip goes on at 0.03.
        time_ = len > 0 ? std::fmod(time_, len) : 0;
        if (decoder_->rewind() && decoder_->advanceTo(time_)) showPicture();
        startSound();
    } else {
        // Cleared before the listeners run, so one that calls play() really starts the clip;
        // play() returns at once while `playing_` is set.
        playing_ = false;
        stopSound();
    }
    for (const OpBinding& b : onFinished) b.invoke();
    if (finished) finished(*this);
}

// ---- pictures ---------------------------------------------------------------------
void VideoPlayer::setTextureFactory(TextureFactory* f) {
    // Null is a valid choice, meaning no textures, so a separate flag tells it from not chosen
    // yet.
    if (factoryChosen_ && f == factory_) return;
    // The texture must go back to the factory that made it, so this comes before the switch.
    releaseTexture();
    factory_ = f;
    factoryChosen_ = true;
    if (pictures_ > 0) showPicture();
}

void VideoPlayer::showPicture() {
    ++pictures_;
    if (!factoryChosen_) {
        Renderer* r = Renderer::of(engine());
        factory_ = r ? &r->textures() : nullptr;
        factoryChosen_ = true;
    }
    // Without a factory the picture is still counted and can be read through picture().
    if (!factory_) return;
    const std::vector<uint8_t>& px = decoder_->picture();
    int w = decoder_->width(), h = decoder_->height();
    // A texture of the same size is updated in place; a new one is made only for the first picture
    // or a new size.
    if (!texture_ || w != textureW_ || h != textureH_) {
        releaseTexture();
        texture_ = factory_->create(w, h, px.data(), true);
        textureW_ = w, textureH_ = h;
    } else {
        factory_->update(texture_, 0, 0, w, h, px.data());
    }
}

void VideoPlayer::releaseTexture() {
    if (texture_ && factory_) factory_->destroy(texture_);
    // An empty handle makes a second release harmless.
    texture_ = {};
}

// ---- sound ------------------------------------------------------------------------
void VideoPlayer::startSound() {
    AudioModule* a = engine().module<AudioModule>();
    if (!a || !a->deviceOpen() || !prepared_ || !decoder_->hasSound()) return;
    // The track is decoded once and kept until the clip or the device's format changes.
    // `soundTried_` also remembers a failure, so a broken track is not decoded again on each play
    // or loop.
    if (!soundTried_ || soundRate_ != a->outputRate() || soundChannels_ != a->outputChannels()) {
        soundTried_ = true;
        soundRate_ = a->outputRate();
        soundChannels_ = a->outputChannels();
        auto samples = std::make_shared<std::vector<int16_t>>();
        if (std::string err = decoder_->decodeSound(soundRate_, soundChannels_, kMaxSoundSeconds, *samples); !err.empty())
            logf("video \"{}\": its sound cannot be played: {}", clip, err);
        sound_ = samples->empty() ? nullptr : std::move(samples);
    }
    if (!sound_) return;
    // There is one voice per player; starting another without this would leave the old one playing
    // with nobody holding its handle.
    stopSound();
    // Going on after a pause: the sound from where the picture is.
    size_t from = std::min(sound_->size(), size_t(time_ * soundRate_) * size_t(soundChannels_));
    // At 1.5 s, 48000 Hz and two channels, `from` is 72000 × 2 = 144000. Multiplying whole sample
    // frames by the channels keeps left and right in place. A start at 0 shares the buffer; other
    // starts copy the rest of it.
    auto part = from == 0 ? sound_ : std::make_shared<const std::vector<int16_t>>(sound_->begin() + long(from), sound_->end());
    voice_ = a->startSamples(part, volume);
}

void VideoPlayer::stopSound() {
    if (!voice_) return;
    // The scene is tested because it can be null here; the handle is forgotten either way.
    if (Scene* s = gameObject().scene())
        if (AudioModule* a = s->engine().module<AudioModule>()) a->stopVoice(voice_);
    voice_ = 0;
}

// ---- the screen -------------------------------------------------------------------
void VideoScreen::reflect(ClassBuilder<VideoScreen>& c) {
    c.field("player", &VideoScreen::player).field("preserveAspect", &VideoScreen::preserveAspect);
}

void VideoScreen::draw(UiPaint& paint, Rect rect, Color tint) {
    VideoPlayer* p = player.get();
    if (!p || p->picture().empty()) return;
    // Textures live in the factory that draws them: the UI's.
    if (p->textureFactory() != &paint.textures.factory()) p->setTextureFactory(&paint.textures.factory());
    // A switch of factory uploads the current picture at once, so it can be drawn in this same
    // pass. With no texture nothing is drawn.
    if (!p->texture()) return;
    Rect r = rect;
    if (preserveAspect && p->width() > 0 && p->height() > 0 && rect.width > 0 && rect.height > 0)
        r = fitInside(rect, float(p->width()) / float(p->height()));
    paint.list.addRect(r, tint, p->texture());
}

}  // namespace bb
