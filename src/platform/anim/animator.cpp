/*
 * Runs the controller's state machine, one LayerRun per layer, and poses the model from it.
 * bindController() sizes params_ and layers_ after the controller, so both are indexed by the
 * controller's own positions and have to be rebuilt when it changes. Scripts write values into
 * params_; evaluate() then steps each layer, which advances times and follows transitions, and
 * only afterwards feeds the playing states to rig_. play() and crossFade() change the same
 * LayerRun fields directly. A layer is blending exactly while its next is 0 or more.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace bb {

void Animator::reflect(ClassBuilder<Animator>& c) {
    // Poses go on right after the scripts' updates, before cameras and IK look at them.
    c.order(-1000)
        .field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("unscaledTime", &Animator::unscaledTime)
        .op("play", &Animator::playState);
}

namespace {
// currentState() returns a reference, so its empty answer needs an object that outlives the call.
const std::string kNoState;
}

// ---- lifecycle ----------------------------------------------------------------------

void Animator::awake() { bindController(); }

void Animator::onEnable() {
    // The controller field may have been set in code since the last bind; restarting with the old
    // tables would index the wrong states.
    if (bound_ != controller.get()) bindController();
    restart(true);
}

void Animator::lateUpdate() {
    float dt = unscaledTime ? engine().time().unscaledDeltaTime() : engine().time().deltaTime();
    evaluate(dt);
}

// Builds everything sized by the controller: values at their defaults, then per layer one binding
// for each state that has a clip. Without a controller the layers are left empty and bound_ is
// null, which the other methods test before they touch params_.
void Animator::bindController() {
    const AnimatorController* c = controller.get();
    bound_ = c;
    layers_.clear();
    if (!c) return;
    params_.assign(c->params.size(), 0);
    for (size_t i = 0; i < c->params.size(); ++i) params_[i] = c->params[i].defaultValue;
    layers_.resize(c->layers.size());
    for (size_t li = 0; li < c->layers.size(); ++li) {
        const AnimLayerDef& def = c->layers[li];
        LayerRun& run = layers_[li];
        run.weight = def.weight;
        run.bindings.resize(def.states.size());
        for (size_t si = 0; si < def.states.size(); ++si)
            if (def.states[si].clip) run.bindings[si] = rig_.bind(*def.states[si].clip, transform());
    }
    // The values were set to their defaults above, so only the layers need starting.
    restart(false);
}

// Puts each layer back on its start state with no blend and with the controller's weight, so a
// weight set by setLayerWeight() does not survive. nextTime can stay as it is, since startBlend()
// resets it before it is read.
void Animator::restart(bool resetParams) {
    const AnimatorController* c = bound_;
    if (!c) return;
    if (resetParams)
        for (size_t i = 0; i < c->params.size(); ++i) params_[i] = c->params[i].defaultValue;
    for (size_t li = 0; li < layers_.size(); ++li) {
        LayerRun& run = layers_[li];
        run.cur = c->layers[li].start;
        run.curTime = 0;
        run.next = -1;
        run.faded = run.fade = 0;
        run.viaAny = -1;
        run.weight = c->layers[li].weight;
    }
}

void Animator::setController(std::shared_ptr<AnimatorController> c) {
    // Flags that both machines know carry over (a rider who was running mounts running).
    std::vector<std::pair<std::string, float>> carried;
    // Names and values are copied before the controller is replaced, since that may free the old
    // one that bound_ points to.
    if (bound_)
        for (size_t i = 0; i < bound_->params.size(); ++i) carried.emplace_back(bound_->params[i].name, params_[i]);
    controller.ptr = std::move(c);
    controller.name = controller.ptr ? controller.ptr->name : "";
    // Fills params_ with defaults, so the carried values must go in after it. They are matched by
    // name because positions can differ: "run" may be at 0 in the old controller and at 2 in the
    // new one.
    bindController();
    if (bound_)
        for (auto& [n, v] : carried)
            if (int p = bound_->findParam(n); p >= 0) params_[static_cast<size_t>(p)] = v;
}

// When loading fails, the current controller, its states and its values all stay as they were.
void Animator::setController(const std::string& assetName) {
    auto c = Assets::get().load<AnimatorController>(assetName);
    if (!c) {
        logf("Animator on \"{}\": no animation controller \"{}\", the model keeps its own", gameObject().name(), assetName);
        return;
    }
    setController(std::move(c));
}

// ---- flags --------------------------------------------------------------------------

void Animator::report(const std::string& what) const {
    if (!bound_) return;
    if (bound_->firstReport(what)) logf("Animator on \"{}\" ({}): {}", gameObject().name(), bound_->name, what);
}

// Flags share the float array with the numbers, as 1 or 0. A parameter declared as a number is
// refused here, and setFloat() refuses flags in the same way.
void Animator::setBool(std::string_view flag, bool value) {
    if (!bound_) return;
    int p = bound_->findParam(flag);
    if (p < 0 || bound_->params[static_cast<size_t>(p)].isFloat) {
        report(fmt::format("no flag \"{}\"", flag));
        return;
    }
    params_[static_cast<size_t>(p)] = value ? 1.0f : 0.0f;
}

// Reading an unknown flag gives false without a log line, unlike setting one.
bool Animator::getBool(std::string_view flag) const {
    if (!bound_) return false;
    int p = bound_->findParam(flag);
    return p >= 0 && params_[static_cast<size_t>(p)] != 0;
}

void Animator::setFloat(std::string_view name, float value) {
    if (!bound_) return;
    int p = bound_->findParam(name);
    if (p < 0 || !bound_->params[static_cast<size_t>(p)].isFloat) {
        report(fmt::format("no number \"{}\"", name));
        return;
    }
    params_[static_cast<size_t>(p)] = value;
}

float Animator::getFloat(std::string_view name) const {
    if (!bound_) return 0;
    int p = bound_->findParam(name);
    return p >= 0 ? params_[static_cast<size_t>(p)] : 0;
}

// ---- states -------------------------------------------------------------------------

int Animator::resolveLayer(std::string_view state, int layer, const char* what) const {
    // From here on a result of 0 or more promises that the layer exists and has the state. play()
    // and crossFade() index with it and with findState() without checking again; -1 means they
    // have nothing to do.
    if (!bound_) return -1;
    if (layer >= 0) {
        if (static_cast<size_t>(layer) >= bound_->layers.size()) {
            report(fmt::format("no layer {} ({} \"{}\")", layer, what, state));
            return -1;
        }
        if (bound_->layers[static_cast<size_t>(layer)].findState(state) < 0) {
            report(fmt::format("no state \"{}\" in layer {}", state, layer));
            return -1;
        }
        return layer;
    }
    // With no layer given, the lowest one that has the state wins, even if a higher one has a
    // state of the same name.
    for (size_t li = 0; li < bound_->layers.size(); ++li)
        if (bound_->layers[li].findState(state) >= 0) return static_cast<int>(li);
    report(fmt::format("no state \"{}\"", state));
    return -1;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    int li = resolveLayer(state, layer, "play");
    if (li < 0) return;
    const AnimLayerDef& def = bound_->layers[static_cast<size_t>(li)];
    LayerRun& run = layers_[static_cast<size_t>(li)];
    run.cur = def.findState(state);
    const AnimStateDef& s = def.states[static_cast<size_t>(run.cur)];
    // A normalizedTime of 0.25 in a 2 s clip starts at 0.5 s. Values outside 0 to 1 are clamped,
    // and a state without a clip starts at 0.
    run.curTime = s.clip ? clamp01(normalizedTime) * s.clip->length : 0;
    run.next = -1;
    run.viaAny = -1;
}

void Animator::crossFade(std::string_view state, float seconds, int layer) {
    int li = resolveLayer(state, layer, "crossFade");
    if (li < 0) return;
    LayerRun& run = layers_[static_cast<size_t>(li)];
    int to = bound_->layers[static_cast<size_t>(li)].findState(state);
    // Keeps a script that asks for the same state every frame from restarting the blend. During a
    // blend from A to B a request for A does go through, because the layer already counts as being
    // in B.
    if (run.next == to || (run.next < 0 && run.cur == to)) return;  // already there
    if (seconds <= 0) {
        play(state, li);
        return;
    }
    startBlend(run, to, seconds);
}

// The only way into a blend, for scripts and transitions alike. viaAny is the index of the
// any-state transition that caused it, or -1 for other causes, which lifts the limit stepLayer()
// puts on any-state transitions.
void Animator::startBlend(LayerRun& run, int to, float seconds, int viaAny) {
    run.viaAny = viaAny;
    if (run.next >= 0) {  // a blend cut short: what it faded to becomes the start
        run.cur = run.next;
        run.curTime = run.nextTime;
    }
    run.next = to;
    run.nextTime = 0;
    run.fade = seconds;
    run.faded = 0;
    // A transition may have no fade time; the layer then stands in the new state at once, and
    // evaluate() has no blend to divide by.
    if (seconds <= 0) {
        run.cur = to;
        run.curTime = 0;
        run.next = -1;
    }
}

// A plain question: a missing state or layer gives false and is not logged.
bool Animator::hasState(std::string_view state, int layer) const {
    if (!bound_) return false;
    for (size_t li = 0; li < bound_->layers.size(); ++li)
        if ((layer < 0 || static_cast<size_t>(layer) == li) && bound_->layers[li].findState(state) >= 0) return true;
    return false;
}

const std::string& Animator::currentState(int layer) const {
    if (!bound_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return kNoState;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    int s = run.next >= 0 ? run.next : run.cur;
    return s >= 0 ? bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].name : kNoState;
}

bool Animator::isInTransition(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < layers_.size() && layers_[static_cast<size_t>(layer)].next >= 0;
}

// The time is not wrapped: a looping 2 s clip reads 5 after five seconds at normal speed. It
// follows the speeds of the component and the state.
float Animator::stateTime(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return 0;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    return run.next >= 0 ? run.nextTime : run.curTime;
}

// ---- layers -------------------------------------------------------------------------

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

int Animator::getLayerIndex(std::string_view name) const {
    if (!bound_) return -1;
    int i = bound_->findLayer(name);
    if (i < 0) report(fmt::format("no layer \"{}\"", name));
    return i;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (!bound_) return;
    if (layer < 0) return;  // getLayerIndex has said so already
    if (static_cast<size_t>(layer) >= layers_.size()) {
        report(fmt::format("no layer {}", layer));
        return;
    }
    layers_[static_cast<size_t>(layer)].weight = clamp01(weight);
}

// The first layer is the base and is applied in full by evaluate(), whatever weight is stored for
// it.
float Animator::getLayerWeight(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return 0;
    return layer == 0 ? 1.0f : layers_[static_cast<size_t>(layer)].weight;
}

// ---- evaluation ---------------------------------------------------------------------

bool Animator::conditionsHold(const std::vector<AnimCondition>& when) const {
    // All conditions must hold, so an empty list holds too; that is how a transition can depend on
    // exitTime alone. Greater and Less are strict: a value equal to the limit satisfies neither.
    for (const AnimCondition& c : when) {
        float v = params_[static_cast<size_t>(c.param)];
        switch (c.op) {
            case AnimCondition::Op::IsTrue: if (v == 0) return false; break;
            case AnimCondition::Op::IsFalse: if (v != 0) return false; break;
            case AnimCondition::Op::Greater: if (!(v > c.value)) return false; break;
            case AnimCondition::Op::Less: if (!(v < c.value)) return false; break;
        }
    }
    return true;
}

// Goes past 1 when a clip loops: 5 s into a 2 s clip is 2.5. An exitTime of 0.9 is therefore met
// from 1.8 s onwards, not just near the end of each round.
float Animator::normalizedTime(const AnimLayerDef& def, int state, float t) const {
    const AnimStateDef& s = def.states[static_cast<size_t>(state)];
    float len = s.clip ? s.clip->length : 1.0f;  // an empty state counts a second
    return t / len;
}

// Advances one layer and starts at most one transition. The order sets the priority: a running
// blend first, then the any-state transitions in list order, then those of the current state.
void Animator::stepLayer(size_t li, float dt) {
    const AnimLayerDef& def = bound_->layers[li];
    LayerRun& run = layers_[li];
    if (run.cur < 0) return;
    auto advance = [&](int state, float& t) {
        t += dt * def.states[static_cast<size_t>(state)].speed;
        if (t < 0) t = 0;
    };
    advance(run.cur, run.curTime);
    if (run.next >= 0) {
        advance(run.next, run.nextTime);
        // The blend runs on the component's dt, without the speeds of the two states, so a slow
        // state does not stretch it.
        run.faded += dt;
        if (run.faded >= run.fade) {
            run.cur = run.next;
            run.curTime = run.nextTime;
            run.next = -1;
        }
        return;  // a blend runs to its end before the next transition
    }
    // While the flag that led here still holds, only an earlier (higher-priority)
    // any-state transition may take over: two flags on at once never flip-flop.
    size_t anyLimit = def.any.size();
    // If transition 2 led here and its conditions still hold, only 0 and 1 are tried. Once they
    // fail, the whole list is open again.
    if (run.viaAny >= 0 && conditionsHold(def.any[static_cast<size_t>(run.viaAny)].when))
        anyLimit = static_cast<size_t>(run.viaAny);
    for (size_t i = 0; i < anyLimit; ++i) {
        const AnimTransition& t = def.any[i];
        // Skipping the state already playing keeps a flag that stays on from restarting it every
        // frame.
        if (t.to != run.cur && conditionsHold(t.when)) {
            startBlend(run, t.to, t.fade, static_cast<int>(i));
            return;
        }
    }
    float nt = normalizedTime(def, run.cur, run.curTime);
    // A negative exitTime means the transition does not wait for the clip.
    for (const AnimTransition& t : def.states[static_cast<size_t>(run.cur)].out)
        if ((t.exitTime < 0 || nt >= t.exitTime) && conditionsHold(t.when)) {
            startBlend(run, t.to, t.fade);
            return;
        }
}

void Animator::evaluate(float dt) {
    // Catches a controller field changed in code while the component is running.
    if (bound_ != controller.get()) bindController();
    if (!bound_) return;
    dt *= speed;
    for (size_t li = 0; li < layers_.size(); ++li) stepLayer(li, dt);

    rig_.clear();
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimLayerDef& def = bound_->layers[li];
        const LayerRun& run = layers_[li];
        float w = li == 0 ? 1.0f : run.weight;
        // Only the posing is skipped. stepLayer() has already run, so a layer at weight 0 keeps
        // its time and transitions and shows the right moment when its weight comes back.
        if (w <= 0 || run.cur < 0) continue;
        rig_.beginLayer();
        // The incoming state's share: 0.1 s into a 0.4 s blend is 0.25 before easing. The outgoing
        // state gets the rest, so the two add up to 1.
        float f = run.next >= 0 ? easeInOut(run.fade > 0 ? run.faded / run.fade : 1.0f) : 0.0f;
        auto add = [&](int state, float t, float weight) {
            const AnimStateDef& s = def.states[static_cast<size_t>(state)];
            if (!s.clip) return;
            // The wrap mode is applied only here, to a copy of the time; the stored time must keep
            // growing for the exitTime tests.
            rig_.addClip(*s.clip, run.bindings[static_cast<size_t>(state)], s.clip->localTime(t), weight);
        };
        add(run.cur, run.curTime, 1 - f);
        if (run.next >= 0) add(run.next, run.nextTime, f);
        rig_.endLayer(w);
    }
    rig_.apply();
}

}  // namespace bb
