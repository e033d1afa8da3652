// The mixer library is opened with the first sound device, so runs without one
// (headless runs, tests, servers of the trace) never map it and its decoders.
#include <gtest/gtest.h>
#include <unistd.h>

#include "audio/audio_fixture.h"
#include "support/process_maps.h"

namespace bb::test {
namespace {

TEST_F(AudioTest, TheMixerIsOpenedWithTheFirstDeviceAndNotBefore) {
    // A fresh process: in this one an earlier test may have opened a device already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            source->playOneShot(std::string("tone"), 1);  // traced, unheard
            if (libraryMapped("libSDL2_mixer")) _exit(2);
            AudioModule withDevice(*engine, AudioOptions{true});
            if (!withDevice.deviceOpen()) _exit(3);
            _exit(libraryMapped("libSDL2_mixer") ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace bb::test
