#include "platform/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace bb {

RenderScaleController::RenderScaleController() : RenderScaleController(Settings{}) {}

RenderScaleController::RenderScaleController(Settings settings) : settings_(settings) {
    settings_.maxScale = std::clamp(settings_.maxScale, 0.1f, 1.0f);
    settings_.minScale = std::clamp(settings_.minScale, 0.1f, settings_.maxScale);
    settings_.step = std::max(settings_.step, 0.01f);
    settings_.targetFps = std::max(settings_.targetFps, 1.0);
    window_.reserve(512);
    reset(settings_.maxScale);
}

void RenderScaleController::reset(float scale) {
    scale_ = std::clamp(scale, settings_.minScale, settings_.maxScale);
    window_.clear();
    windowSum_ = 0;
    heldSeconds_ = 0;
    probeWait_ = settings_.probeSeconds;
    probing_ = false;
    triedFrom_ = 0;
    downBlocked_ = 0;
    downWait_ = settings_.retryDownSeconds;
}

float RenderScaleController::stepped(float from, int steps) const {
    const Settings& s = settings_;
    // The floor may lie between two steps of the grid; it then counts as the next one.
    int k = static_cast<int>(std::lround((s.maxScale - from) / s.step));
    if (from <= s.minScale + 1e-4f) k = std::max(k, static_cast<int>(std::ceil((s.maxScale - s.minScale) / s.step - 1e-4f)));
    return std::clamp(s.maxScale - float(k + steps) * s.step, s.minScale, s.maxScale);
}

bool RenderScaleController::change(float to) {
    window_.clear();
    windowSum_ = 0;
    heldSeconds_ = 0;
    if (std::abs(to - scale_) < 1e-4f) return false;
    scale_ = to;
    return true;
}

bool RenderScaleController::frame(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return false;
    const Settings& s = settings_;
    window_.push_back(std::min(seconds, 1.0));
    windowSum_ += seconds;
    if (windowSum_ < s.windowSeconds || static_cast<int>(window_.size()) < s.windowFrames) return false;

    auto mid = window_.begin() + static_cast<std::ptrdiff_t>(window_.size() / 2);
    std::nth_element(window_.begin(), mid, window_.end());
    const double median = *mid;
    const double judged = windowSum_;
    medianMs_ = median * 1000;
    window_.clear();
    windowSum_ = 0;

    const double budget = 1.0 / s.targetFps;
    const bool wasProbing = probing_;
    probing_ = false;
    auto pixels = [](float a, float b) { return double(a) * a / (double(b) * b); };

    if (downBlocked_ > 0) downBlocked_ -= judged;
    if (triedFrom_ > 0) {
        // The frames after a step down tell whether it paid.
        const float from = triedFrom_;
        const double before = triedFromMs_;
        triedFrom_ = 0;
        if (median > before * (1 - s.minGain)) {
            if (scale_ > s.minScale + 1e-4f) {
                // Maybe only far fewer pixels pay (the stretch costs something of its own):
                // the floor is the last try.
                triedFrom_ = from;
                triedFromMs_ = before;
                return change(s.minScale);
            }
            // The view's size is not what the frames wait for: back to the picture
            // the step left, and no step down again for a while.
            downBlocked_ = downWait_;
            downWait_ = std::min(downWait_ * 2, s.probeSecondsMax);
            return change(from);
        }
        downWait_ = s.retryDownSeconds;
    }

    if (median > budget * (1 + s.slack)) {
        if (wasProbing) {
            // The try failed: back to where the rate held, and wait longer next time.
            probeWait_ = std::min(probeWait_ * 2, s.probeSecondsMax);
            return change(stepped(scale_, 1));
        }
        float to = stepped(scale_, 1);
        if (to >= scale_ || downBlocked_ > 0) {
            heldSeconds_ = 0;
            return false;
        }
        // Straight to the step that would fit, were all of the frame pixels.
        const double fits = scale_ * std::sqrt(s.aim * budget / median);
        // Under vsync a frame just over the budget reads as two periods, so the steps
        // are capped; frames over two periods took more than two whatever the display.
        const int most = median > 2 * budget * (1 + s.slack) ? 1000 : s.maxStepsDown;
        for (int k = 2; k <= most && to > fits + 1e-4 && to > s.minScale; ++k) to = stepped(scale_, k);
        triedFrom_ = scale_;
        triedFromMs_ = median;
        return change(to);
    }
    if (wasProbing) probeWait_ = s.probeSeconds;  // the try held
    if (scale_ >= s.maxScale) return false;

    const float up = stepped(scale_, -1);
    if (median * pixels(up, scale_) <= s.aim * budget) return change(up);
    if (median >= budget * (1 - s.slack)) {
        // Right at the budget: maybe the display's pace, hiding any headroom.
        heldSeconds_ += judged;
        if (heldSeconds_ >= probeWait_) {
            probing_ = true;
            return change(up);
        }
    } else {
        heldSeconds_ = 0;
    }
    return false;
}

}  // namespace bb
