// How large the 3D view is drawn, as a share of each side of the window, decided from
// the frame times of a windowed run. Pure logic (no GL): the renderer feeds it the time
// between frames and draws the 3D view at scale() (the HUD stays at full size).
//
// Frames are judged a window of about a second at a time, by their median (a single
// hitch, a scene load, moves nothing):
//   - too slow (median above the budget by more than `slack`): step down at once to the
//     step at which the frame would fit `aim` of the budget if all of its time were
//     pixels (at least one step, at most `maxStepsDown`, the floor at most); a median
//     over twice the budget is slow whatever a display's vsync did to it, and goes
//     the whole way at once. A step down after which
//     the frames take as long as before (less than `minGain` saved) is followed by one
//     to the floor, and when that saves nothing either the scale goes back to where it
//     was and steps down no more for `retryDownSeconds` (twice as long after each such
//     try, up to `probeSecondsMax`): where the frames wait on the game's own work, a
//     smaller view would only blur the picture and hold a second target. (How long a
//     frame waits on the driver does not tell it beforehand: with few cores the drawing
//     threads take them from the game, so pixels cost time that shows as the game's);
//   - headroom shown (the next step up would still fit `aim` of the budget, pixels
//     counted the same way): one step up;
//   - holding the budget but not below it (a display's vsync hides any headroom): after
//     `probeSeconds` at the rate, one step up to try; if the step fails, the scale goes
//     back and the next try waits twice as long (up to `probeSecondsMax`).
// Counting every frame's time as pixels overstates what a larger scale costs, so a
// step up never undoes itself: the gap between `aim` and the budget plus `slack` is the
// hysteresis.
#pragma once
#include <vector>

namespace bb {

class RenderScaleController {
public:
    struct Settings {
        double targetFps = 60;
        float minScale = 0.5f;        // the floor
        float maxScale = 1.0f;        // the ceiling
        float step = 0.1f;            // of each side
        double windowSeconds = 1.0;   // frames judged together
        int windowFrames = 8;         // and at least this many
        double slack = 0.03;          // over the budget before stepping down
        double aim = 0.9;             // of the budget, when choosing a step
        int maxStepsDown = 2;         // at one judgement (vsync doubles slow frames' times),
                                      // unless the frames took over twice the budget
        double minGain = 0.05;        // of the frame, that a step down must save to be kept
        double retryDownSeconds = 6.0;
        double probeSeconds = 3.0;
        double probeSecondsMax = 48.0;
    };

    RenderScaleController();
    explicit RenderScaleController(Settings settings);

    // One frame's time (seconds since the frame before). True when scale() changed.
    bool frame(double seconds);

    float scale() const { return scale_; }
    // The median frame time of the last window judged, in milliseconds (0 before one).
    double medianMs() const { return medianMs_; }
    const Settings& settings() const { return settings_; }
    // Starts again at `scale` (clamped), forgetting the frames seen and failed tries.
    void reset(float scale);

private:
    float stepped(float from, int steps) const;  // on the grid from the ceiling down
    bool change(float to);

    Settings settings_;
    float scale_ = 1;
    std::vector<double> window_;   // frame times of the window being filled
    double windowSum_ = 0;
    double medianMs_ = 0;
    double heldSeconds_ = 0;       // at the rate without headroom shown
    double probeWait_ = 0;         // before the next blind step up
    bool probing_ = false;         // the last change was a blind step up
    float triedFrom_ = 0;          // > 0: the last change was a step down from this scale
    double triedFromMs_ = 0;       // and the median frame time there
    double downBlocked_ = 0;       // seconds before a step down may be tried again
    double downWait_ = 0;          // the next such wait
};

}  // namespace bb
