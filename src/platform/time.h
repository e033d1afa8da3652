// Frame time, scaled and unscaled, and the one global time scale.
#pragma once
#include <cstdint>
#include <functional>

namespace bb {

class Time {
public:
    static constexpr float kFixedStep = 0.02f;  // physics and fixedUpdate, in scaled seconds

    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }  // scaled
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    double time() const { return time_; }  // scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return unscaledTime_; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    float timeScale() const { return timeScale_; }
    // One global value; the last writer wins. Negative values are refused (logged).
    void setTimeScale(float s);

    // Called on every change of the scale (the trace listens).
    std::function<void(float)> onTimeScaleChanged;

private:
    friend class Engine;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = kFixedStep;
    float timeScale_ = 1;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedAccumulator_ = 0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace bb
