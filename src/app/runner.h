// The command line, the input script of headless runs (command_line.cpp), and the frame loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bb {

struct RunOptions {
    bool headless = false;
    bool help = false;
    std::string dataDir;   // default $XDG_DATA_HOME/brightbell
    std::string scene;     // default the start-up scene
    double dt = 0;         // fixed frame time; default 1/60 in headless runs, real time otherwise
    uint64_t seed = 0;
    bool seedGiven = false;
    int64_t frames = -1;   // stop after this many frames
    double seconds = -1;   // stop after this much unscaled time
    std::string script;
    std::string trace;
    int width = 1280;      // the window (and a headless run's frames), in pixels
    int height = 720;
};

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;   // the run could not start (no scene, no window)
inline constexpr int kExitUsage = 2;    // a wrong option or script line; nothing ran

// Returns an error text (empty when the command line is right).
std::string parseCommandLine(const std::vector<std::string>& args, RunOptions& out);
std::string usageText();

// Bounds of an input script: past them it is refused, never read without end.
inline constexpr size_t kMaxScriptBytes = 1 << 20;
inline constexpr size_t kMaxScriptLine = 4096;

struct ScriptAction {
    double t = 0;
    std::string verb;
    std::vector<std::string> args;
    int line = 0;
};
// Parses a whole input script; on a fault returns "script FILE:LINE: reason".
std::string parseInputScript(const std::string& text, const std::string& label, std::vector<ScriptAction>& out);

std::string defaultDataDir();
// The whole of a script file into `text`, or an error text: a folder, or a file longer
// than kMaxScriptBytes (an endless one like /dev/zero included), is refused.
std::string readScript(const std::string& path, std::string& text);

// Runs the game with these options; returns the exit code.
int runGame(const RunOptions& options);

}  // namespace bb
