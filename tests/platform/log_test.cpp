// Log lines reach every sink exactly, and outside text cannot forge lines.
#include <gtest/gtest.h>

#include "platform/log.h"

namespace bb {
namespace {

struct LogCase {
    std::string in;
    std::string out;
};

TEST(LogTest, ControlCharactersAreEscapedAndTheGamesTextsKeptAsTheyAre) {
    const LogCase cases[] = {
        {"Proceed to level : 3", "Proceed to level : 3"},
        {"Game Completed !", "Game Completed !"},
        {"two\nlines", "two\\nlines"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"bell\x07", "bell\\x07"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        LogCapture cap;
        logLine(c.in);
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(cap.lines()[0], c.out);
    }
}

TEST(LogTest, OverlongLinesAreCut) {
    LogCapture cap;
    logLine(std::string(100000, 'a'));
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_LE(cap.lines()[0].size(), kMaxLogLine + 3);
    EXPECT_EQ(cap.lines()[0].substr(0, 10), "aaaaaaaaaa");
}

}  // namespace
}  // namespace bb
