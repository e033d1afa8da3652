// The adaptive 3D scale, fed frame times of a model machine: a frame costs fixed work
// plus work per pixel drawn (the scale squared) plus, below full size, the stretch onto
// the window; a display's vsync may hold each frame to its pace, and the clock jitters a
// little.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/render_scale.h"

namespace bb {
namespace {

struct Load {
    double seconds;
    double fixedMs;   // work that no scale changes
    double pixelsMs;  // work at full size, shrinking with the scale squared
    double scaledMs = 0;  // below full size: the stretch and the target's own costs
};

struct Trail {
    float finalScale = 1;
    float lowest = 1, highest = 0;
    int changes = 0;
    double secondsAbove = 0;  // at a scale above the one finally held
    double secondsFull = 0;   // at full size
    std::vector<float> path;  // scales in the order taken
};

Trail simulate(RenderScaleController& c, const std::vector<Load>& loads, bool vsync, double hitchEvery = 0) {
    Trail r;
    r.path.push_back(c.scale());
    uint32_t noise = 12345;
    double clock = 0, nextHitch = hitchEvery;
    for (const Load& l : loads) {
        for (double t = 0; t < l.seconds;) {
            float s = c.scale();
            double ms = l.fixedMs + l.pixelsMs * s * s + (s < 1 ? l.scaledMs : 0);
            noise = noise * 1664525u + 1013904223u;
            ms *= 0.97 + 0.06 * double(noise >> 8) / double(1u << 24);
            if (vsync) ms = std::ceil(ms / 16.667 - 1e-3) * 16.667;  // held to the next refresh
            if (hitchEvery > 0 && clock >= nextHitch) {
                ms = 500;  // a scene load
                nextHitch += hitchEvery;
            }
            if (c.frame(ms / 1000)) {
                ++r.changes;
                r.path.push_back(c.scale());
            }
            r.lowest = std::min(r.lowest, c.scale());
            r.highest = std::max(r.highest, c.scale());
            if (s >= 1) r.secondsFull += ms / 1000;
            t += ms / 1000;
            clock += ms / 1000;
        }
    }
    r.finalScale = c.scale();
    return r;
}

struct ScaleCase {
    const char* name;
    std::vector<Load> loads;
    bool vsync;
    float finalScale;
    int maxChanges;
    float floor = 0.6f, ceiling = 1.0f;
    double hitchEvery = 0;
};

class ScaleUnderLoad : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleUnderLoad, SettlesWithinItsBoundsWithoutFlicker) {
    const ScaleCase& k = GetParam();
    RenderScaleController::Settings s;
    s.minScale = k.floor;
    s.maxScale = k.ceiling;
    RenderScaleController c(s);
    Trail r = simulate(c, k.loads, k.vsync, k.hitchEvery);
    std::string path;
    for (float v : r.path) path += std::to_string(v).substr(0, 4) + " ";
    EXPECT_NEAR(r.finalScale, k.finalScale, 1e-4) << "path: " << path;
    EXPECT_LE(r.changes, k.maxChanges) << "path: " << path;
    EXPECT_GE(r.lowest, k.floor - 1e-4f);
    EXPECT_LE(r.highest, k.ceiling + 1e-4f);
}

const ScaleCase kScaleCases[] = {
    {"light_load_stays_full_size", {{10, 2, 8}}, false, 1.0f, 0},
    {"one_hitch_a_second_moves_nothing", {{10, 2, 8}}, false, 1.0f, 0, 0.6f, 1.0f, 1.0},
    // 40 fps at full size: two steps at once, not one a second. At 61 fps there it might
    // be a display's pace, so one step up is tried, and undone.
    {"heavy_load_steps_down_two_steps_at_once", {{6, 1, 24}}, false, 0.8f, 3},
    {"heavier_load_steps_on_down", {{6, 1, 40}}, false, 0.6f, 2},
    {"overload_stops_at_the_floor", {{8, 5, 80}}, false, 0.6f, 2},
    // Frames over twice the budget (a two-core machine): to the floor in one change, not
    // two steps a second, while a vsync-doubled frame just over the budget is capped.
    {"far_over_the_budget_goes_to_the_floor_at_once", {{6, 4, 90}}, false, 0.5f, 1, 0.5f},
    {"vsync_doubled_frames_step_down_two_at_most", {{1.2, 2, 16}}, true, 0.8f, 1, 0.5f},
    {"a_raised_floor_is_kept", {{8, 5, 80}}, false, 0.75f, 2, 0.75f},
    {"a_lowered_ceiling_is_kept", {{8, 2, 8}}, false, 0.8f, 0, 0.6f, 0.8f},
    // Full size misses the budget a little and one step down makes it: no way back up,
    // since one step up would not fit.
    {"just_over_the_boundary_holds_one_step_down", {{30, 6, 12}}, false, 0.9f, 1},
    {"headroom_again_climbs_back", {{5, 2, 30}, {12, 2, 8}}, false, 1.0f, 6},
    // With vsync a frame that fits takes exactly one refresh, so headroom never shows
    // in the times: the scale climbs by trying steps and keeping those that hold.
    {"vsync_climbs_back_by_trying", {{5, 2, 30}, {25, 2, 9}}, true, 1.0f, 6},
    // Full size does not fit under vsync (two refreshes a frame), one step down does:
    // failed tries back off (after 3, 6, 12, 24, 48 s), so two minutes see five.
    {"vsync_boundary_tries_ever_less_often", {{120, 4, 13}}, true, 0.9f, 12},
    // One step saves next to nothing (the stretch eats it) but the floor pays: kept there.
    {"only_the_floor_paying_holds_the_floor", {{8, 10, 20, 6}}, false, 0.6f, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScaleUnderLoad, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderScale, FailedTriesAtTheVsyncBoundaryCostLittleTime) {
    RenderScaleController c;
    Trail r = simulate(c, {{120, 4, 13}}, true);
    int tries = 0;
    for (size_t i = 1; i < r.path.size(); ++i) tries += r.path[i] > r.path[i - 1] ? 1 : 0;
    EXPECT_GE(tries, 2) << "it keeps trying now and then";
    EXPECT_LE(tries, 6) << "each failed try waits twice as long as the one before";
}

// Pixels are not what these frames take: the scale tries one step and the floor, finds
// both buy nothing, goes back to full size and tries again ever less often.
TEST(RenderScale, StepsThatBuyNothingAreUndoneAndTriedEverLessOften) {
    RenderScaleController c;
    Trail r = simulate(c, {{120, 22, 0, 0}}, false);
    std::string path;
    for (float v : r.path) path += std::to_string(v).substr(0, 4) + " ";
    EXPECT_FLOAT_EQ(r.finalScale, 1.0f) << path;
    int tries = 0;
    for (size_t i = 1; i < r.path.size(); ++i) tries += r.path[i] < r.path[i - 1] && r.path[i - 1] >= 1 ? 1 : 0;
    EXPECT_GE(tries, 2) << "it tries again now and then: " << path;
    EXPECT_LE(tries, 6) << "each try waits twice as long as the one before: " << path;
    EXPECT_GT(r.secondsFull, 100) << "most of the time at full size: " << path;
}

TEST(RenderScale, JudgesAWindowOfFramesNotOne) {
    RenderScaleController c;
    // Half a second of very slow frames is not yet a second's worth.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(c.frame(0.05));
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
    for (int i = 0; i < 10 && c.scale() == 1.0f; ++i) c.frame(0.05);
    EXPECT_LT(c.scale(), 1.0f);
    EXPECT_NEAR(c.medianMs(), 50.0, 1e-6);
}

TEST(RenderScale, IgnoresTimesThatAreNoTimes) {
    RenderScaleController c;
    for (double t : {0.0, -1.0, double(NAN), double(INFINITY)}) EXPECT_FALSE(c.frame(t));
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
    EXPECT_EQ(c.medianMs(), 0.0);
}

TEST(RenderScale, ResetStartsAfreshWithinTheBounds) {
    RenderScaleController c;
    c.reset(0.2f);
    EXPECT_FLOAT_EQ(c.scale(), 0.5f);
    c.reset(3.0f);
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
}

}  // namespace
}  // namespace bb
