// The voice tool's check that a dialogue line's clip ends before the next line
// starts: a clip longer than its slot fails the build with a message naming it.
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// A silent 16-bit mono WAV of the given length at 22050 Hz.
void writeWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050, bytes = uint32_t(seconds * rate) * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    std::string silence(bytes, '\0');
    f.write(silence.data(), std::streamsize(silence.size()));
}

struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs the voice tool over `table` with a speaker that hands over the clip
// audio/<id>.source.wav placed by the test, so the test decides how long each lasts.
ToolRun makeVoices(const TempDir& dir, const std::string& table) {
    dir.write("lines.json", table);
    dir.write("speaker.sh",
              "#!/bin/sh\n"
              "while [ $# -gt 0 ]; do if [ \"$1\" = -w ]; then out=\"$2\"; fi; shift; done\n"
              "cat > /dev/null\n"
              "f=$(basename \"$out\"); id=${f#.}; id=${id%.speaking.wav}\n"
              "cp \"$(dirname \"$out\")/$id.source.wav\" \"$out\"\n");
    std::filesystem::permissions(dir.file("speaker.sh"), std::filesystem::perms::owner_all);
    std::string tool = (std::filesystem::path(BB_BRIGHTBELL_EXE).parent_path() / "bb_make_voices").string();
    std::string cmd = "'" + tool + "' '" + dir.file("lines.json") + "' '" + dir.file("audio") + "' '" + dir.file("speaker.sh") + "' 2>&1";
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    r.status = pclose(p);
    return r;
}

TEST(VoiceSlotTest, AClipLongerThanItsSlotFailsTheBuildAndNamesTheLine) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "audio");
    writeWav(dir.file("audio/level5_1.source.wav"), 8.6);
    writeWav(dir.file("audio/level5_2.source.wav"), 1.5);
    const std::string table = R"([
      {"id": "level5_1", "voice": "teacher", "text": "Go out and bring (9-6) chairs", "slot": 6.6},
      {"id": "level5_2", "voice": "pupil", "text": "Ok madam", "slot": 2}])";
    ToolRun r = makeVoices(dir, table);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("level5_1: the clip lasts 8.60 s, longer than its slot of 6.60 s"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("level5_2:"), std::string::npos) << r.output;
    // The next build checks the old clip again instead of trusting its record.
    EXPECT_NE(makeVoices(dir, table).status, 0);
    // Mended as the message says: a faster line is spoken again, and fits.
    writeWav(dir.file("audio/level5_1.source.wav"), 6.5);
    ToolRun fixed = makeVoices(dir, R"([
      {"id": "level5_1", "voice": "teacher", "text": "Go out and bring (9-6) chairs", "slot": 6.6, "speed": 170},
      {"id": "level5_2", "voice": "pupil", "text": "Ok madam", "slot": 2}])");
    EXPECT_EQ(fixed.status, 0) << fixed.output;
}

TEST(VoiceSlotTest, ALineWithoutASlotMayBeAnyLengthAndABadSlotOrSpeedIsRefused) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "audio");
    writeWav(dir.file("audio/quiz_16.source.wav"), 12);
    EXPECT_EQ(makeVoices(dir, R"([{"id": "quiz_16", "voice": "teacher", "text": "A long question"}])").status, 0);
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {R"({"id": "a", "voice": "pupil", "text": "Hi", "slot": 0})", "/0/slot: not a number"},
        {R"({"id": "a", "voice": "pupil", "text": "Hi", "slot": "2"})", "/0/slot: not a number"},
        {R"({"id": "a", "voice": "pupil", "text": "Hi", "speed": 1000})", "/0/speed: not a whole number"},
        {R"({"id": "a", "voice": "pupil", "text": "Hi", "speed": 150.5})", "/0/speed: not a whole number"},
    };
    for (const Case& c : cases) {
        ToolRun r = makeVoices(dir, std::string("[") + c.line + "]");
        EXPECT_NE(r.status, 0) << c.line;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.line << "\n" << r.output;
    }
}

}  // namespace
}  // namespace bb::test
