// Log lines reach every sink exactly, and outside text cannot forge lines.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/trace.h"
#include "support/engine_fixture.h"

namespace bb {
namespace {

// Checks what a message has become once logLine or Trace::event has written it. The escaping and
// cutting tests read the result back from a LogCapture, while the log file and trace tests write
// into a temporary folder and read the files from disk. The sinks and the trace are reached
// through static calls, so those two tests put back or close what they switched on before they
// read.
struct LogCase {
    std::string in;
    std::string out;
};

// Invalid input is escaped byte by byte: ED A0 80 would encode a surrogate, so it comes out as
// three \x escapes, while the valid pair C3 A9 passes unchanged. U+0085, U+2028 and U+2029 are
// valid too but are still escaped, because they count as line breaks in Unicode.
TEST(LogTest, ControlCharactersAreEscapedAndTheGamesTextsKeptAsTheyAre) {
    const LogCase cases[] = {
        {"Proceed to level : 3", "Proceed to level : 3"},
        {"Game Completed !", "Game Completed !"},
        {"two\nlines", "two\\nlines"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"bell\x07", "bell\\x07"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"snow \xE2\x9D\x84 \xF0\x9F\x94\x94", "snow \xE2\x9D\x84 \xF0\x9F\x94\x94"},
        {"next\xC2\x85line", "next\\u0085line"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a\\u2028b\\u2029c"},
        {"bad \xFF\xC3", "bad \\xFF\\xC3"},
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"cut \xE2\x80", "cut \\xE2\\x80"},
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
    // The 3 extra bytes are the ellipsis that marks a cut, E2 80 A6 in UTF-8.
    EXPECT_LE(cap.lines()[0].size(), kMaxLogLine + 3);
    EXPECT_EQ(cap.lines()[0].substr(0, 10), "aaaaaaaaaa");
}

TEST(LogTest, ACutLineNeverSplitsACharacter) {
    LogCapture cap;
    std::string many;
    for (size_t i = 0; i < kMaxLogLine; ++i) many += "\xC3\xA9";
    // The leading "a" puts every two-byte character at an odd offset, so a plain cut after an even
    // number of bytes would leave half a character.
    logLine("a" + many);
    ASSERT_EQ(cap.lines().size(), 1u);
    const std::string& l = cap.lines()[0];
    EXPECT_EQ(l.substr(l.size() - 3), "\xE2\x80\xA6");
    // Half a character would come back escaped, so unchanged text proves the cut fell between
    // characters.
    EXPECT_EQ(sanitizeLogText(l.substr(0, l.size() - 3)), l.substr(0, l.size() - 3)) << "still valid UTF-8";
}

TEST(LogTest, TheLogFileKeepsTheLastFewFilesOfBoundedSize) {
    test::TempDir dir;
    const std::string path = dir.file("brightbell.log");
    LogSinks::setStderr(false);
    const std::string line(1000, 'z');
    for (int start = 0; start < 3; ++start) {  // three starts of the game, each logging 2.5 MiB
        ASSERT_TRUE(LogSinks::openFile(path));
        for (size_t i = 0; i < 5 * kMaxLogFileBytes / 2 / line.size(); ++i) logLine(line);
    }
    logLine("the last line");
    LogSinks::openFile("");
    LogSinks::setStderr(true);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        // A file may pass its limit by one line and its newline.
        EXPECT_LE(std::filesystem::file_size(e.path()), kMaxLogFileBytes + kMaxLogLine + 1) << e.path();
    }
    EXPECT_EQ(files, 1 + kLogFilesKept);
    std::ifstream in(path);
    std::string last, l;
    while (std::getline(in, l)) last = l;
    EXPECT_EQ(last, "the last line") << "the newest lines are in brightbell.log";
}

TEST(TraceTest, AnEventLineIsBounded) {
    test::TempDir dir;
    ASSERT_TRUE(Trace::open(dir.file("t.jsonl")));
    Trace::event("action", {{"args", {std::string(100000, 'x')}}});
    nlohmann::json many = nlohmann::json::object();
    // No single value here is long, so shortening strings cannot bound this event; the line is
    // bounded as a whole and marked with "cut", and still parses.
    for (int i = 0; i < 5000; ++i) many["field" + std::to_string(i)] = i;
    Trace::event("wide", many);
    Trace::close();
    std::ifstream in(dir.file("t.jsonl"));
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_LE(a.size(), kMaxLogLine + 100);
    EXPECT_EQ(nlohmann::json::parse(a)["args"][0].get<std::string>().substr(0, 5), "xxxxx");
    EXPECT_LE(b.size(), kMaxTraceLine);
    EXPECT_EQ(nlohmann::json::parse(b)["cut"], true);
    EXPECT_EQ(nlohmann::json::parse(b)["kind"], "wide");
}

}  // namespace
}  // namespace bb
