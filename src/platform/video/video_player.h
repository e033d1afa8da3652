// Playing a video clip (video/<name>.webm or .mp4, from the source assets or the
// build's): pictures into a texture, its sound through the audio module, and its
// end reported.
//
// The clip's clock is the engine's unscaled clock: each frame the player moves on
// by the frame's real time and shows the picture due, so a headless run at a fixed
// frame time plays the same pictures as a player would see, and a paused game
// (time scale 0) still plays its video. A clip that cannot be played (no file, a
// damaged one) is said in the log once and ends at once, so whoever waits for its
// end is not left waiting.
//
//   auto* v = video->getComponent<VideoPlayer>();
//   v->finished = [this](VideoPlayer&) { showMenu(); };
//
// VideoScreen, a UI graphic, shows a player's picture in a rectangle of a canvas.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/draw2d.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class VideoDecoder;
using VoiceId = uint32_t;

class VideoPlayer : public Behaviour {
public:
    std::string clip;                 // the video's name ("intro")
    bool playOnAwake = true;          // plays each time it becomes active and enabled
    bool loop = false;                // starts again at its end (the end is still reported)
    float volume = 1;                 // of its sound, under the master volume
    std::vector<OpBinding> onFinished;  // called each time the clip reaches its end

    std::function<void(VideoPlayer&)> finished;  // the same, for code

    VideoPlayer();
    ~VideoPlayer() override;
    static void reflect(ClassBuilder<VideoPlayer>& c);

    // Starts from the beginning, or goes on after pause().
    void play();
    void pause();
    // Stops and goes back to the beginning (the picture on show is kept).
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // The clip was opened (its size and length are known).
    bool isPrepared() const { return prepared_; }
    // The last play could not open the clip.
    bool failed() const { return failed_; }

    double clipTime() const { return time_; }  // seconds into the clip
    double length() const;                 // seconds; 0 until prepared
    int width() const;
    int height() const;
    uint64_t picturesShown() const { return pictures_; }
    int timesFinished() const { return timesFinished_; }

    // The picture on show as RGBA, rows top to bottom (empty before the first).
    const std::vector<uint8_t>& picture() const;
    // The texture the picture is kept in, made through the factory (none before the
    // first picture). The factory is the renderer's unless another one is given.
    TextureId texture() const { return texture_; }
    void setTextureFactory(TextureFactory* f);
    TextureFactory* textureFactory() const { return factory_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

private:
    bool prepare();
    void showPicture();
    void startSound();
    void stopSound();
    void reachEnd();
    void releaseTexture();

    std::unique_ptr<VideoDecoder> decoder_;
    std::string openedClip_;
    bool prepared_ = false, failed_ = false, playing_ = false, paused_ = false;
    bool failureReported_ = false;
    double time_ = 0;
    uint64_t pictures_ = 0;
    int timesFinished_ = 0;
    TextureFactory* factory_ = nullptr;
    bool factoryChosen_ = false;
    TextureId texture_;
    int textureW_ = 0, textureH_ = 0;
    std::shared_ptr<const std::vector<int16_t>> sound_;  // in the device's format
    int soundRate_ = 0, soundChannels_ = 0;
    VoiceId voice_ = 0;
    bool soundTried_ = false;
};

// A UI graphic showing a video player's picture, stretched to its rectangle (or
// fitted inside it with preserveAspect); nothing until the first picture.
class VideoScreen final : public Graphic {
public:
    Ref<VideoPlayer> player;
    bool preserveAspect = true;

    static void reflect(ClassBuilder<VideoScreen>& c);
    void draw(UiPaint& paint, Rect rect, Color tint) override;
};

}  // namespace bb
