/*
 * Plays named clips on one object and writes the blended pose to its parts. The designer fields
 * become states in states_, and the calls that play, fade, queue or stop clips only change those
 * states and queue_. The pose itself is made in evaluate(), which lateUpdate() calls. It advances
 * the time and weight of the playing states, switches off the finished ones, serves the queue and
 * then hands what is left to rig_, layer by layer. Starting a clip goes through state(), which
 * first brings the states in line with the fields.
 */
#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace bb {

void Animation::reflect(ClassBuilder<Animation>& c) {
    // stop is overloaded, so the cast picks the version without arguments; playByName and
    // crossFadeByName do the same job for the other two, as they take just a name.
    c.order(-1000)  // with the Animator: right after the updates
        .field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("clipSet", &Animation::clipSet)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("unscaledTime", &Animation::unscaledTime)
        .op("play", &Animation::playByName)
        .op("crossFade", &Animation::crossFadeByName)
        .op("stop", static_cast<void (Animation::*)()>(&Animation::stop));
}

// ---- lifecycle ----------------------------------------------------------------------

void Animation::awake() { buildStates(); }

void Animation::onEnable() {
    if (playAutomatically && clip) play(clipShortName(clip.name));
}

void Animation::lateUpdate() { evaluate(unscaledTime ? engine().time().unscaledDeltaTime() : engine().time().deltaTime()); }

// The built fields remember what was read last, so state() and evaluate() can call this each time
// at the cost of a few comparisons.
void Animation::buildStates() {
    // Fields set in code after the component woke still count: states are added for
    // whatever clips the fields name now (existing states are kept).
    if (built_ && builtSet_ == clipSet && builtClips_ == clips.size() && builtDefault_ == clip.get()) return;
    built_ = true;
    builtSet_ = clipSet;
    builtClips_ = clips.size();
    builtDefault_ = clip.get();
    // The first clip to claim a name keeps it: the default clip, then the list, then the set.
    // Calling addClip() for a known name would replace its state and lose its time, speed and
    // layer.
    auto add = [&](const std::shared_ptr<AnimationClip>& c) {
        if (c && !find(c->name)) addClip(c);
    };
    add(clip.ptr);
    for (auto& c : clips) add(c.ptr);
    if (!clipSet.empty())
        if (auto set = Assets::get().load<ClipSet>(clipSet))
            for (auto& c : set->clips) add(c);
}

// A name already in use has its state overwritten in place, so pointers got from state() stay
// valid, but the clip stops and its speed, layer and weight return to their defaults.
void Animation::addClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
    if (!c) return;
    auto s = std::make_unique<AnimationState>();
    s->name = name.empty() ? c->name : name;
    s->wrap = c->wrap;
    s->binding = rig_.bind(*c, transform());
    // Moved last, because the name, wrap mode and binding above are still read through c.
    s->clip = std::move(c);
    if (AnimationState* old = find(s->name))
        *old = std::move(*s);
    else
        states_.push_back(std::move(s));
}

size_t Animation::clipCount() const { return states_.size(); }

AnimationState* Animation::find(std::string_view name) {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}
const AnimationState* Animation::find(std::string_view name) const {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

void Animation::report(std::string_view name) const {
    if (reported_.insert(std::string(name)).second)
        logf("Animation on \"{}\": no clip \"{}\"", gameObject().name(), name);
}

AnimationState* Animation::state(std::string_view name) {
    buildStates();
    AnimationState* s = find(name);
    if (!s) report(name);
    return s;
}

// A loaded clip is looked up by its own name, an unloaded one by the last part of its asset name.
// A state that already has the name is returned as it is.
AnimationState* Animation::state(const AssetRef<AnimationClip>& c) {
    if (c.name.empty()) return nullptr;
    buildStates();
    std::string_view name = c.ptr ? std::string_view(c.ptr->name) : clipShortName(c.name);
    if (AnimationState* s = find(name)) return s;
    if (c.ptr) {
        addClip(c.ptr);
        return find(name);
    }
    report(name);  // the field names a clip that does not exist
    return nullptr;
}

bool Animation::play(const AssetRef<AnimationClip>& c) {
    AnimationState* s = state(c);
    return s && play(s->name);
}

void Animation::crossFade(const AssetRef<AnimationClip>& c, float fadeLength) {
    if (AnimationState* s = state(c)) crossFade(s->name, fadeLength);
}

void Animation::playQueued(const AssetRef<AnimationClip>& c) {
    if (AnimationState* s = state(c)) playQueued(s->name);
}

// ---- playing ------------------------------------------------------------------------

bool Animation::play() {
    buildStates();
    if (!clip) return false;
    return play(clipShortName(clip.name));
}

// Cuts only the states of the same layer: a walk on layer 0 goes on under a clip played on layer
// 10. Playing a clip that is already running rewinds it.
bool Animation::play(std::string_view name) {
    AnimationState* s = state(name);
    if (!s) return false;
    for (auto& o : states_)
        if (o.get() != s && o->layer == s->layer) {
            o->enabled = false;
            o->weight = o->targetWeight = 0;
        }
    s->enabled = true;
    // Played backwards, a clip starts at its end: with speed -1 a 2 s clip begins at 2 and counts
    // down to 0.
    s->time = s->speed < 0 ? s->length() : 0;
    s->weight = s->targetWeight = 1;
    s->fadeRate = 0;
    return true;
}

void Animation::crossFade(std::string_view name, float fadeLength) {
    AnimationState* s = state(name);
    if (!s) return;
    if (fadeLength <= 0) {
        play(name);
        return;
    }
    // The rate is for a full change from 0 to 1: a fade of 0.5 s gives 2 per second, so an
    // outgoing state at weight 0.5 is gone after 0.25 s.
    float rate = 1.0f / fadeLength;
    for (auto& o : states_)
        if (o.get() != s && o->layer == s->layer && o->enabled) {
            o->targetWeight = 0;
            o->fadeRate = rate;
        }
    // A state still enabled, perhaps halfway through fading out, keeps its time and weight and
    // just turns round, so the pose does not jump.
    if (!s->enabled) {
        s->enabled = true;
        s->time = 0;
        s->weight = 0;
    }
    s->targetWeight = 1;
    s->fadeRate = rate;
}

void Animation::playQueued(std::string_view name) {
    AnimationState* s = state(name);
    if (!s) return;
    // This looks at all layers. If anything plays, the name waits in queue_, and evaluate() then
    // tests only the clip's own layer.
    if (!isPlaying()) {
        play(name);
        return;
    }
    queue_.emplace_back(name);
}

void Animation::stop() {
    for (auto& s : states_) {
        s->enabled = false;
        s->weight = s->targetWeight = 0;
        s->time = 0;
    }
    // Without this a queued clip would start at the next evaluate(); stop(name) leaves the queue
    // alone.
    queue_.clear();
}

void Animation::stop(std::string_view name) {
    AnimationState* s = state(name);
    if (!s) return;
    s->enabled = false;
    s->weight = s->targetWeight = 0;
    s->time = 0;
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled) return true;
    return false;
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = find(name);
    return s && s->enabled;
}

// ---- evaluation ---------------------------------------------------------------------

void Animation::evaluate(float dt) {
    buildStates();
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        if (s.fadeRate > 0) {
            float step = s.fadeRate * dt;
            // min and max land exactly on the target, which is what lets the equality test below
            // end the fade.
            if (s.weight < s.targetWeight)
                s.weight = std::min(s.targetWeight, s.weight + step);
            else
                s.weight = std::max(s.targetWeight, s.weight - step);
            if (s.weight == s.targetWeight) s.fadeRate = 0;
            if (s.weight <= 0 && s.targetWeight <= 0) {
                s.enabled = false;  // faded out
                s.time = 0;
                continue;
            }
        }
        // Loop and Clamp states stay enabled past this point while their time runs on, so a clip
        // queued on their layer waits until they are stopped or faded out.
        bool ended = s.speed >= 0 ? s.time >= s.length() : s.time <= 0;
        if (s.wrap == WrapMode::Once && ended) {
            s.enabled = false;
            s.weight = s.targetWeight = 0;
            s.time = 0;
        }
    }
    // Queued clips start once their layer has nothing playing.
    while (!queue_.empty()) {
        // Strictly first in, first out: a front clip whose layer is busy also holds back those
        // behind it. A clip started here makes its layer busy, so two queued on one layer play one
        // after the other.
        const AnimationState* q = find(queue_.front());
        bool busy = false;
        if (q)
            for (auto& s : states_) busy = busy || (s->enabled && s->layer == q->layer);
        if (busy) break;
        std::string next = queue_.front();
        queue_.pop_front();
        play(next);
    }

    // Collected after the queue is served, so a clip started just above is already part of this
    // pose.
    order_.clear();
    for (auto& s : states_)
        if (s->enabled && s->weight > 0 && s->clip) order_.push_back(s.get());
    if (order_.empty()) return;  // nothing plays: the parts are the scripts' own
    std::stable_sort(order_.begin(), order_.end(),
                     [](const AnimationState* a, const AnimationState* b) { return a->layer < b->layer; });
    rig_.clear();
    size_t i = 0;
    while (i < order_.size()) {
        int layer = order_[i]->layer;
        // Sorting made equal layers neighbours: states on layers 0, 0 and 10 give two groups, the
        // lowest first.
        rig_.beginLayer();
        for (; i < order_.size() && order_[i]->layer == layer; ++i) {
            AnimationState& s = *order_[i];
            // The state's wrap mode, which a script may have changed from the clip's.
            float clipTime = std::min(std::max(s.time, 0.0f), s.clip->length);
            if (s.wrap == WrapMode::Loop) {
                clipTime = std::fmod(s.time, s.clip->length);
                // fmod keeps the sign of the time, which is negative in a loop played backwards:
                // -0.5 s in a 2 s clip becomes 1.5.
                if (clipTime < 0) clipTime += s.clip->length;
            }
            // Only the value handed over is eased; the weight itself stays linear, so a fade lasts
            // as long as asked.
            rig_.addClip(*s.clip, s.binding, clipTime, easeInOut(s.weight));
        }
        rig_.endLayer(1);
    }
    rig_.apply();
}

}  // namespace bb
