// Frame pacing (pure logic, no clock of its own): windowed runs never loop faster
// than a cap, the display's refresh rate unless a setting says otherwise.
//
// After each frame the renderer tells the pacer when the frame ended and how long
// its present (the buffer swap) took. A swap that blocked for a good part of a
// period is vsync doing the pacing: no wait. A swap that returned at once (Xvfb,
// remote and virtual desktops, some drivers) leaves the rest of the period to wait,
// counted from the start of the frame that just ended, so the frames keep the
// cap's rhythm whatever each one cost. A frame that took longer than a period
// starts the next at once.
#pragma once
#include <vector>

namespace bb {

class FramePacer {
public:
    // hz <= 0: no pacing (every wait is 0).
    explicit FramePacer(double hz = 60) { setRate(hz); }
    void setRate(double hz);
    double rate() const { return hz_; }
    double period() const { return period_; }

    // now: when the frame ended (seconds on any steady clock); swapSeconds: how long
    // its present took (0 when nothing was presented). Returns the seconds to wait
    // before the next frame begins.
    double waitAfterFrame(double now, double swapSeconds);
    // True when the last present blocked as vsync does.
    bool vsyncPacing() const { return vsync_; }
    // Frames begun in the last second before the last frame's end.
    double measuredRate() const;

private:
    double hz_ = 0, period_ = 0;
    double start_ = 0;       // when the frame now ending began
    bool started_ = false;
    bool vsync_ = false;
    std::vector<double> starts_;  // recent frame starts, oldest first
};

}  // namespace bb
