// FFmpeg is opened with the first clip, so runs that show none never map it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/process_maps.h"
#include "video/video_fixture.h"

namespace bb::test {
namespace {

TEST_F(VideoTest, TheDecoderLibrariesAreOpenedWithTheFirstClipAndNotBefore) {
    // A fresh process: in this one an earlier test may have played a clip already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            step(3);
            if (libraryMapped("libavcodec") || libraryMapped("libavformat")) _exit(2);
            show("short");
            step();
            if (!player->texture()) _exit(3);
            _exit(libraryMapped("libavcodec") && libraryMapped("libavformat") ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace bb::test
