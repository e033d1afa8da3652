/*
 * Turns frame end times into waits by storing each predicted start, from which the next call
 * measures, so it must be called once per frame.
 */
#include "platform/render/frame_pacer.h"

#include <algorithm>

namespace bb {

void FramePacer::setRate(double hz) {
    hz_ = hz > 0 ? hz : 0;
    period_ = hz_ > 0 ? 1.0 / hz_ : 0;
}

double FramePacer::waitAfterFrame(double now, double swapSeconds) {
    double next = now;
    vsync_ = period_ > 0 && swapSeconds > period_ * 0.25;
    // With a 20 ms period, a frame begun at 0 and ended at 15 ms waits 5 ms; the first call never
    // waits.
    if (period_ > 0 && started_ && !vsync_) next = std::max(now, start_ + period_);
    start_ = next;
    started_ = true;
    // A second of starts is enough for the rate; the vector's memory is reused.
    auto old = std::find_if(starts_.begin(), starts_.end(), [&](double t) { return t > next - 1.0; });
    starts_.erase(starts_.begin(), old);
    starts_.push_back(next);
    return next - now;
}

double FramePacer::measuredRate() const {
    if (starts_.size() < 2) return 0;
    double span = starts_.back() - starts_.front();
    return span > 0 ? double(starts_.size() - 1) / span : 0;
}

}  // namespace bb
