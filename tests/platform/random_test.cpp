// The one random service: ranges as the scripts expect them.
#include <gtest/gtest.h>

#include "platform/random.h"

namespace bb {
namespace {

// Draws many numbers from generators with fixed seeds and checks the bounds of integer and float
// ranges.
TEST(RandomTest, IntegerRangesExcludeTheUpperBound) {
    Random r(7);
    bool seen[5] = {};
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(0, 5);
        ASSERT_GE(v, 0);
        // This also keeps v a valid index into seen.
        ASSERT_LT(v, 5);
        seen[v] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(r.range(3, 3), 3) << "an empty range gives its lower bound";
    EXPECT_EQ(r.range(4, 2), 4);
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    Random r(1);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = r.range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Neither end has to be drawn exactly; among 200000 draws it is enough that some come within
    // 0.001 of each.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(RandomTest, TheSameSeedDrawsTheSameNumbers) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace
}  // namespace bb
