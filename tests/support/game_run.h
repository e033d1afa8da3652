// Running the game from a test, and reading the trace it writes.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace bb::test {

class TempDir;

// Runs build/.../brightbell with these arguments (output discarded); its exit code,
// or -1 when it did not exit normally. For tests of the command line itself.
int runGame(const std::string& args);

// Every event of a JSON-lines trace, in order; lines that are not JSON are skipped.
std::vector<nlohmann::json> readTrace(const std::string& path);
// Only the events of one kind ("sound", "log", ...).
std::vector<nlohmann::json> readTrace(const std::string& path, const std::string& kind);

// One headless run of the game: a scene, an input script, some seconds.
//
//   HeadlessRun run;
//   run.scene = "Play";
//   run.sceneJson = R"({"objects": [...]})";   // or sceneFile, or a scene of the game
//   run.script = "0.5 key l\n2 screenshot {dir}/shot.png\n";
//   HeadlessResult r = runHeadless(run);
//   EXPECT_TRUE(r.logged("Proceed to level : 3"));
//
// The game runs in a child process (the game's own loop, classes and assets, plus
// the classes this test registered), so what a window's driver keeps for the life
// of a process never reaches the test's leak check. Fixture scenes and files are
// laid over the game's assets for that run only.
struct HeadlessRun {
    std::string scene = "MainScene";  // the first scene, by name
    std::string sceneJson;            // set: the text of that scene, in place of the game's
    std::string sceneFile;            // set: a scene file to run (scene is then its file name)
    // More asset files for the run: path below assets/ -> text ("prefabs/Box.json").
    std::map<std::string, std::string> files;
    // The input script (docs/automation.md); "{dir}" stands for the run's own folder.
    std::string script;
    std::string scriptFile;  // set: the input script is this file's text
    double seconds = 5;
    uint64_t seed = 1;
    std::vector<std::pair<std::string, std::string>> env;  // e.g. {"BB_PLATFORM", "android"}
    std::string dataDir;  // empty: a fresh one; set: continue from the progress stored there
};

struct HeadlessResult {
    int exitCode = -1;  // kExitOk, kExitFailed, kExitUsage; -1 when the run crashed
    std::vector<nlohmann::json> trace;
    std::string output;   // what the game wrote to stdout and stderr
    std::string dir;      // the run's folder (screenshots of "{dir}/..." are here)
    std::string dataDir;  // settings.db and the log

    std::vector<nlohmann::json> events(std::string_view kind) const;
    // The text of every "log" event, in order.
    std::vector<std::string> logLines() const;
    bool logged(std::string_view text) const;
    // The time of the first event of a kind whose field has this text, or -1.
    double firstTime(std::string_view kind, std::string_view field, std::string_view value) const;

    std::shared_ptr<TempDir> keep;  // the run's folder lives as long as the result
};

HeadlessResult runHeadless(const HeadlessRun& run);

}  // namespace bb::test
