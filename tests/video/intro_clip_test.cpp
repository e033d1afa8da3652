// The intro clip the build makes: 8 seconds, 1280 × 720, with its jingle, and
// the title card's sky at the top.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "video/video_fixture.h"

namespace bb::test {
namespace {

using IntroTest = VideoTest;

TEST_F(IntroTest, TheBuiltIntroLastsEightSecondsAndReachesItsEnd) {
    show("intro");
    ASSERT_TRUE(player->isPrepared()) << "the build makes video/intro.webm";
    EXPECT_NEAR(player->length(), 8.0, 0.1);
    EXPECT_EQ(player->width(), 1280);
    EXPECT_EQ(player->height(), 720);
    // The first picture: sky blue (#8FD3FF) at the top left.
    const std::vector<uint8_t>& px = player->picture();
    ASSERT_EQ(px.size(), 1280u * 720 * 4);
    EXPECT_NEAR(px[0], 0x8F, 12);
    EXPECT_NEAR(px[1], 0xD3, 12);
    EXPECT_NEAR(px[2], 0xFF, 12);
    run(7.9, 0.1);
    EXPECT_TRUE(player->isPlaying());
    run(0.2, 0.1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->timesFinished(), 1);
    // It ends on the menu's cream (#FFF8E7).
    EXPECT_NEAR(player->picture()[4 * (360 * 1280 + 640) + 0], 0xFF, 16);
    EXPECT_NEAR(player->picture()[4 * (360 * 1280 + 640) + 2], 0xE7, 16);
}

}  // namespace
}  // namespace bb::test
