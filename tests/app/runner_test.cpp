// The command line and the input script, and a real headless run of the demo.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "app/runner.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace bb {
namespace {

// Checks the two parsers in front of the game, for the command line and the timed input script,
// and then starts the game itself to see exit codes and effects. Both parsers return an error
// text, empty on success, and fill the object passed in. The run tests rely on a trace of JSON
// events, on the files left in the data folder and on three exit codes: fine, wrong usage and
// failed. Wrong usage has to be found before the settings store is created.
struct OptionCase {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
};

TEST(CommandLineTest, OptionsAreCheckedBeforeAnythingRuns) {
    // Numbers must be plain and complete: a hex form, a leading space or a sign is refused. The
    // two extreme exponents differ: 5e-324 is the smallest double above zero and is accepted,
    // while 1e400 does not fit a double. For --size the lower bound itself, 320x240, is still
    // valid.
    const OptionCase cases[] = {
        {{"--headless", "--seconds", "2.5", "--seed", "7", "--dt", "0.02"}, ""},
        {{"--frames", "10", "--scene", "Class Selection"}, ""},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of 0 or more, got \"ten\""},
        {{"--dt", "0"}, "--dt needs seconds above 0 and at most 1, got \"0\""},
        {{"--seed", "-1"}, "--seed needs a whole number of 0 or more, got \"-1\""},
        {{"--data-dir", ""}, "--data-dir needs a value, got an empty text"},
        {{"--script", ""}, "--script needs a value, got an empty text"},
        {{"--frames", "0x10"}, "--frames needs a whole number of 0 or more, got \"0x10\""},
        {{"--frames", " 5"}, "--frames needs a whole number of 0 or more, got \" 5\""},
        {{"--seconds", "inf"}, "--seconds needs seconds from 0 to 1000000, got \"inf\""},
        {{"--seconds", "1e400"}, "--seconds needs seconds from 0 to 1000000, got \"1e400\""},
        {{"--seconds", "5e-324"}, ""},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number of 0 or more, got \"99999999999999999999\""},
        {{"--size", "1024x768"}, ""},
        {{"--size", "320x240"}, ""},
        {{"--size", "1024"}, "--size needs WIDTHxHEIGHT in pixels, from 320x240 to 7680x4320, got \"1024\""},
        {{"--size", "1024x"}, "--size needs WIDTHxHEIGHT in pixels, from 320x240 to 7680x4320, got \"1024x\""},
        {{"--size", "0x0"}, "--size needs WIDTHxHEIGHT in pixels, from 320x240 to 7680x4320, got \"0x0\""},
        {{"--size", "-1024x768"}, "--size needs WIDTHxHEIGHT in pixels, from 320x240 to 7680x4320, got \"-1024x768\""},
        {{"--size", "100000x768"}, "--size needs WIDTHxHEIGHT in pixels, from 320x240 to 7680x4320, got \"100000x768\""},
        {{"--size", "1024x768x2"}, "--size needs WIDTHxHEIGHT in pixels, from 320x240 to 7680x4320, got \"1024x768x2\""},
        {{"--size"}, "--size needs a value"},
    };
    for (const auto& c : cases) {
        // New options for each row, so a value accepted earlier cannot show up in a later one.
        RunOptions o;
        EXPECT_EQ(parseCommandLine(c.args, o), c.error) << c.args[0];
    }
    RunOptions o;
    ASSERT_EQ(parseCommandLine({"--headless", "--seconds", "2.5", "--seed", "7"}, o), "");
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.seed, 7u);
    // No --size was given, so these are the defaults; the next parse into the same object replaces
    // them.
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    ASSERT_EQ(parseCommandLine({"--size", "1024x768"}, o), "");
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 768);
}

// One script and the exact message expected for it; the file name "s.txt" is passed separately and
// shows up in the message together with the line.
struct ScriptCase {
    const char* text;
    const char* error;  // empty: accepted
};

TEST(InputScriptTest, EveryLineIsCheckedWithItsNumber) {
    const ScriptCase cases[] = {
        {"# a comment\n\n0.5 key l\n1 hold-key space 0.5\n2 button Jump 1\n3 tap 640 360\n"
         "4 tap-object Classroom/White Board\n5 click Canvas/Success/Next\n6 set-int Quest 2\n"
         "7 set-text tutorialAccess true\n8 load Class Selection\n9 screenshot a.png\n10 quit\n", ""},
        {"0 jump", "script s.txt:1: unknown action \"jump\""},
        {"\n\nsoon key l", "script s.txt:3: expected a time in seconds first, got \"soon\""},
        {"1 set-int Quest two", "script s.txt:1: expected a whole number, got \"two\""},
        {"1 tap 10", "script s.txt:1: tap takes X Y"},
        {"1 button Jump", "script s.txt:1: button takes NAME SECONDS"},
        {"-1 quit", "script s.txt:1: expected a time in seconds first, got \"-1\""},
        {"1 quit now", "script s.txt:1: quit takes nothing"},
        {"0x10 quit", "script s.txt:1: expected a time in seconds first, got \"0x10\""},
        {"5e-324 quit", ""},
        {"1e400 quit", "script s.txt:1: expected a time in seconds first, got \"1e400\""},
        {"2e6 quit", "script s.txt:1: a time is at most 1000000 seconds, got \"2e6\""},
        {"1 hold-key d nan", "script s.txt:1: expected seconds from 0 to 1000000, got \"nan\""},
        {"1 key L\n2 hold-key Space 1\n3 key Return", ""},
        {"1 key l\n2 key NoSuchKey", "script s.txt:2: unknown key \"NoSuchKey\" (key names are SDL's: a, space, return, "
                                      "left, f1, ...)"},
        {"1 button jump 1", "script s.txt:1: unknown button \"jump\" (Jump, Fire1 ... Fire13, WaterShoot)"},
        {"1 tap 1281 10", "script s.txt:1: tap takes two numbers (reference 1280 x 720, origin top left)"},
        {"1 set-int Quest 2147483648", "script s.txt:1: expected a whole number, got \"2147483648\""},
    };
    for (const auto& c : cases) {
        std::vector<ScriptAction> actions;
        EXPECT_EQ(parseInputScript(c.text, "s.txt", actions), c.error) << c.text;
    }
    std::vector<ScriptAction> actions;
    // The later action stands first in the text to show the sorting. The last argument takes the
    // rest of its line, inner spaces included, and the blank after "Main Scene" is dropped.
    ASSERT_EQ(parseInputScript("2 set-text Scene Main Scene \n1 tap-object A B/C", "s", actions), "");
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].verb, "tap-object") << "sorted by time";
    EXPECT_EQ(actions[0].args[0], "A B/C");
    EXPECT_EQ(actions[1].args[1], "Main Scene");
    // Emptied so that index 0 below belongs to the new script.
    actions.clear();
    ASSERT_EQ(parseInputScript("1 key L\n2 hold-key ESCAPE 1", "s", actions), "");
    EXPECT_EQ(actions[0].args[0], "l") << "the key the window would report";
    EXPECT_EQ(actions[1].args[0], "escape");
}

TEST(InputScriptTest, AnOverlongLineOrFileIsRefused) {
    std::vector<ScriptAction> actions;
    // The prefix alone is 13 characters, so with kMaxScriptLine more the second line is over the
    // limit; the short first line shows that the number in the message is right.
    EXPECT_EQ(parseInputScript("1 quit\n1 set-text K " + std::string(kMaxScriptLine, 'x'), "s", actions),
              "script s:2: longer than 4096 characters");
    // Made of line breaks only, so no single line is too long and just the size of the whole text
    // can be the reason.
    EXPECT_EQ(parseInputScript(std::string(kMaxScriptBytes + 1, '\n'), "s", actions),
              "script s: longer than 1048576 bytes");
}

using test::readTrace;
int run(const std::string& args) { return test::runGame(args); }

TEST(HeadlessRunTest, TheDemoBlinksOnItsScheduleAndTheScriptWritesSettings) {
    test::HeadlessRun run;
    run.scene = "Demo";
    // The {dir} mark stands for the run's own folder, where the screenshot is looked up afterwards
    // as r.dir.
    run.script = "0.5 set-int Quest 2\n0.7 click Canvas/Press\n1.5 set-text Scene MainScene\n"
                 "1.6 screenshot {dir}/demo.png\n";
    // Long enough for the blinks at 1, 2 and 3 s and too short for a fourth.
    run.seconds = 3.5;
    const test::HeadlessResult r = test::runHeadless(run);
    ASSERT_EQ(r.exitCode, kExitOk) << r.output;
    const auto& trace = r.trace;
    ASSERT_FALSE(trace.empty());
    auto firstScene = std::find_if(trace.begin(), trace.end(), [](auto& e) { return e["kind"] == "scene"; });
    ASSERT_NE(firstScene, trace.end());
    EXPECT_EQ((*firstScene)["name"], "Demo");
    EXPECT_EQ((*firstScene)["frame"], 0);
    std::vector<double> blinks;
    for (auto& e : trace)
        if (e["kind"] == "log" && e["text"].get<std::string>().rfind("blink", 0) == 0) blinks.push_back(e["t"].get<double>());
    ASSERT_EQ(blinks.size(), 3u);
    // A blink can only happen on a frame, so it may be off by one frame of 1/60 s, plus a little
    // for rounding.
    for (size_t i = 0; i < blinks.size(); ++i) EXPECT_NEAR(blinks[i], 1.0 + static_cast<double>(i), 1.0 / 60 + 1e-6);
    // Searched over the whole trace, because other events may come before or between these two.
    bool pressed = false, shot = false;
    for (auto& e : trace) {
        pressed = pressed || (e["kind"] == "log" && e["text"] == "pressed 1");
        shot = shot || e["kind"] == "screenshot";
    }
    EXPECT_TRUE(pressed) << "the scripted click reached the button's bound operation";
    EXPECT_TRUE(shot);
    // An empty or cut-off image would stay below this size.
    EXPECT_GT(std::filesystem::file_size(r.dir + "/demo.png"), 1000u);
    EXPECT_EQ(trace.back()["kind"], "quit");
    // 3.5 s at 60 frames a second are 210 frames.
    EXPECT_EQ(trace.back()["frames"], 210);

    // Reads the store from disk after the game has ended, which shows that the scripted values
    // were really written.
    Settings stored(r.dataDir + "/settings.db");
    EXPECT_EQ(stored.getInt("Quest"), 2);
    EXPECT_EQ(stored.getText("Scene"), "MainScene");
}

TEST(HeadlessRunTest, AWrongScriptOrOptionStopsBeforeAnythingRuns) {
    test::TempDir dir;
    dir.write("bad.txt", "0 set-int Quest 1\n1 fly away\n");
    EXPECT_EQ(run("--headless --data-dir " + dir.file("data") + " --scene Demo --script " + dir.file("bad.txt")), kExitUsage);
    EXPECT_FALSE(std::filesystem::exists(dir.file("data") + "/settings.db")) << "nothing ran";
    EXPECT_EQ(run("--headless --frames"), kExitUsage);
    EXPECT_EQ(run("--help"), kExitOk);
    // /dev/zero never comes to an end, so a reader that waits for the end of the file would hang
    // here instead of returning.
    for (const std::string& script : {dir.path().string(), std::string("/dev/zero")})
        EXPECT_EQ(run("--headless --data-dir " + dir.file("data") + " --scene Demo --script " + script), kExitUsage)
            << script << ": a folder or an endless file is refused";
}

TEST(HeadlessRunTest, AWindowedRunWithNoDisplayExitsWithOne) {
    test::TempDir dir;
    std::vector<std::pair<std::string, std::string>> saved;
    // The game inherits this environment. SDL_VIDEODRIVER goes too, since it could pick a driver
    // that needs no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        // The value is copied into a string before unsetenv, after which the pointer from getenv
        // may no longer be valid. Variables that were not set are not recorded and so stay unset.
        if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
        unsetenv(name);
    }
    // An EXPECT rather than an ASSERT, so that a failure still reaches the line that restores the
    // environment for later tests.
    EXPECT_EQ(run("--data-dir " + dir.file("data") + " --scene Demo --frames 3"), kExitFailed);
    for (auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

TEST(HeadlessRunTest, AStoreThatCannotBeReadStopsTheGameAndKeepsTheFile) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("data"));
    { Settings s(dir.file("data/settings.db")); s.setInt("Quest", 5); }
    // A directory where the store should be: it cannot be opened, read or moved aside as a file.
    std::filesystem::rename(dir.file("data/settings.db"), dir.file("data/real.db"));
    // The real store was closed by the end of its block and then renamed, which frees this path
    // for the folder.
    std::filesystem::create_directories(dir.file("data/settings.db"));
    EXPECT_EQ(run("--headless --data-dir " + dir.file("data") + " --scene Demo --frames 5"), kExitFailed);
    // The game must stop without clearing away what it could not open and without starting a new
    // store in its place.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("data/settings.db")));
}

TEST(HeadlessRunTest, AnUnknownFirstSceneFailsWithAClearExitCode) {
    test::TempDir dir;
    // The options are well formed, so this counts as a failed run and not as wrong usage.
    EXPECT_EQ(run("--headless --data-dir " + dir.file("data") + " --scene Atlantis --frames 5"), kExitFailed);
}

}  // namespace
}  // namespace bb
