// Legacy clips played by name on a model or a panel ("GameOver_Open", "walk").
//
// Each clip the component has gets a state with its own time, speed, weight and
// layer. play() starts a clip at once from its beginning and stops the others of its
// layer; crossFade() fades it in and the others of its layer out over a time;
// playQueued() starts it when nothing plays any more in its layer. A higher layer
// overrides the lower ones by its weight (a hurt clip on layer 10 covers the walk).
// A clip that plays "once" stops at its end; "clamp" holds its last frame. While no
// clip plays, the component leaves the parts alone. An unknown clip name is ignored
// with one log line per name.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/anim/pose.h"
#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;

struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0;       // seconds played (wrapped by the clip's wrap mode when sampled)
    float speed = 1;
    int layer = 0;
    WrapMode wrap = WrapMode::Loop;
    bool enabled = false; // playing
    float weight = 0;     // 0..1; eased when blended
    // ---- engine side
    float targetWeight = 0;
    float fadeRate = 0;   // weight per second towards targetWeight
    std::vector<int> binding;
    float length() const { return clip ? clip->length : 0; }
};

class Animation : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    AssetRef<AnimationClip> clip;                // the default clip
    std::vector<AssetRef<AnimationClip>> clips;  // the clips it can play, by their names
    std::string clipSet;                         // every clip of this set as well ("humanoid")
    bool playAutomatically = true;               // plays `clip` when switched on
    bool unscaledTime = false;                   // plays on while the time scale is 0

    static void reflect(ClassBuilder<Animation>& c);

    // ---- playing --------------------------------------------------------------------
    bool play();  // the default clip
    bool play(std::string_view name);
    void crossFade(std::string_view name, float fadeLength = 0.3f);
    void playQueued(std::string_view name);
    void stop();
    void stop(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    bool hasClip(std::string_view name) const { return find(name) != nullptr; }
    // The state of a clip (speed, layer, time, weight), or nullptr (with a log line).
    AnimationState* state(std::string_view name);
    // Adds a clip made in code, or under another name.
    void addClip(std::shared_ptr<AnimationClip> c, const std::string& name = {});
    // A script's clip field played directly: the clip joins the component's clips
    // the first time (an empty field does nothing).
    AnimationState* state(const AssetRef<AnimationClip>& c);
    bool play(const AssetRef<AnimationClip>& c);
    void crossFade(const AssetRef<AnimationClip>& c, float fadeLength = 0.3f);
    void playQueued(const AssetRef<AnimationClip>& c);
    size_t clipCount() const;

    // Operations for button bindings and animation events.
    void playByName(const std::string& name) { play(name); }
    void crossFadeByName(const std::string& name) { crossFade(name); }

    // Advances by dt seconds and applies the pose (the engine calls it after updates).
    void evaluate(float dt);

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

private:
    void buildStates();
    AnimationState* find(std::string_view name);
    const AnimationState* find(std::string_view name) const;
    void report(std::string_view name) const;

    bool built_ = false;
    std::string builtSet_;
    size_t builtClips_ = 0;
    const AnimationClip* builtDefault_ = nullptr;
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::deque<std::string> queue_;
    std::vector<AnimationState*> order_;  // scratch: playing states by layer
    mutable std::unordered_set<std::string> reported_;
    PoseRig rig_;
};

}  // namespace bb
