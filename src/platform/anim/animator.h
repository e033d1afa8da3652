// The animation state machine on a model: named flags, named states, layers.
//
// Scripts set flags ("run", "Celeb", "Win") and the controller's transitions pick the
// states; a state can also be played or cross-faded to by name. Layers above the
// first override the parts their clips move, by the layer's weight ("UperBody" at 1
// aims the arms while the legs walk). Switching the component on (or its object)
// starts every layer over from its start state with the flags at their defaults. A
// flag, state or layer the controller does not have is ignored with one log line per
// name. The pose is applied after every update, before the cameras follow.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/controller.h"
#include "platform/anim/pose.h"
#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;

class Animator : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    AssetRef<AnimatorController> controller;  // data/anim/controllers/NAME.json
    float speed = 1;                          // plays every state faster or slower
    bool unscaledTime = false;                // plays on while the time scale is 0

    static void reflect(ClassBuilder<Animator>& c);

    // ---- flags and numbers -----------------------------------------------------------
    void setBool(std::string_view flag, bool value);
    bool getBool(std::string_view flag) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;

    // ---- states -----------------------------------------------------------------------
    // At once, from normalizedTime (0 the start) of its clip. layer −1: the first layer
    // that has the state.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Blends from what plays over seconds (softly, as every move).
    void crossFade(std::string_view state, float seconds, int layer = -1);
    // play() for button bindings and animation events ("play" with the state's name).
    void playState(const std::string& state) { play(state); }
    bool hasState(std::string_view state, int layer = -1) const;
    // The playing state (the one faded to, during a blend); "" without a controller.
    const std::string& currentState(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    // Seconds the current state has played.
    float stateTime(int layer = 0) const;

    // ---- layers -------------------------------------------------------------------------
    int layerCount() const;
    int getLayerIndex(std::string_view name) const;  // −1 (and a log line) when absent
    void setLayerWeight(int layer, float weight);
    float getLayerWeight(int layer) const;

    // ---- the controller ---------------------------------------------------------------
    // Swaps the state machine at run time: every layer starts over, flags keep the
    // values they had where the new controller has them.
    void setController(std::shared_ptr<AnimatorController> c);
    void setController(const std::string& assetName);
    const AnimatorController* runtimeController() const { return controller.get(); }

    // Advances by dt seconds and applies the pose (the engine calls it after updates;
    // tests and benchmarks may call it directly).
    void evaluate(float dt);

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

private:
    struct LayerRun {
        int cur = -1;
        float curTime = 0;
        int next = -1;       // the state faded to, −1 when not blending
        float nextTime = 0;
        float fade = 0;      // seconds the blend takes
        float faded = 0;     // seconds of it done
        float weight = 1;
        int viaAny = -1;     // the any-state transition that led to the playing state
        std::vector<std::vector<int>> bindings;  // per state: part index per track
    };
    void bindController();
    void restart(bool resetParams);
    void startBlend(LayerRun& run, int to, float seconds, int viaAny = -1);
    bool conditionsHold(const std::vector<AnimCondition>& when) const;
    void stepLayer(size_t li, float dt);
    float normalizedTime(const AnimLayerDef& def, int state, float t) const;
    int resolveLayer(std::string_view state, int layer, const char* what) const;
    void report(const std::string& what) const;

    const AnimatorController* bound_ = nullptr;
    std::vector<float> params_;
    std::vector<LayerRun> layers_;
    PoseRig rig_;
};

}  // namespace bb
