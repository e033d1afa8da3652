/*
 * Runs the game for a test in one of two ways: as a separate executable through the shell, for its
 * exit code alone, or in a forked child that calls the game's own run function. The second way
 * first builds a temporary asset folder of links and fixtures, then waits for the child and
 * gathers its exit code, trace and output into one result. The queries on that result scan the
 * trace in file order.
 */
#include "support/game_run.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "app/runner.h"
#include "platform/assets.h"
#include "support/engine_fixture.h"

namespace bb::test {

namespace fs = std::filesystem;

// args is pasted into a shell command as it is, so a caller must quote spaces and special
// characters itself.
int runGame(const std::string& args) {
    // The game's window driver keeps allocations for the life of the process: the
    // spawned game is the one process exempt from the leak check.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(BB_BRIGHTBELL_EXE) + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<nlohmann::json> readTrace(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a bad line gives a discarded value, so a last line cut short by a
        // crash costs only itself.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

std::vector<nlohmann::json> readTrace(const std::string& path, const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (auto& j : readTrace(path))
        if (j.value("kind", "") == kind) out.push_back(std::move(j));
    return out;
}

// ---- headless runs ------------------------------------------------------------------
std::vector<nlohmann::json> HeadlessResult::events(std::string_view kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& j : trace)
        if (j.value("kind", "") == kind) out.push_back(j);
    return out;
}

std::vector<std::string> HeadlessResult::logLines() const {
    std::vector<std::string> out;
    for (const auto& j : trace)
        if (j.value("kind", "") == "log") out.push_back(j.value("text", ""));
    return out;
}

bool HeadlessResult::logged(std::string_view text) const {
    for (const auto& j : trace)
        if (j.value("kind", "") == "log" && j.value("text", "") == text) return true;
    return false;
}

// Events where the field is absent or not a string are passed over; a match without a "t" also
// gives -1.
double HeadlessResult::firstTime(std::string_view kind, std::string_view field, std::string_view value) const {
    for (const auto& j : trace) {
        if (j.value("kind", "") != kind) continue;
        auto f = j.find(std::string(field));
        if (f != j.end() && f->is_string() && f->get<std::string>() == value) return j.value("t", -1.0);
    }
    return -1;
}

namespace {

// Builds dst as the game's asset folder with the fixture files in it: every entry of
// src is linked, except the folders that hold a fixture, which are made and filled
// the same way one level down.
void overlay(const fs::path& src, const fs::path& dst, const fs::path& rel, const std::set<fs::path>& fixtureDirs,
             const std::set<fs::path>& fixtureFiles) {
    fs::create_directories(dst);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(src, ec)) {
        const fs::path r = rel / e.path().filename();
        // The fixture's text is written to this path later. A link left here would carry that
        // write through into the game's own asset.
        if (fixtureFiles.count(r)) continue;
        // A folder holding a fixture must be a real one for the same reason: with "prefabs" linked
        // whole, writing prefabs/Box.json would land in the source tree.
        if (fixtureDirs.count(r) && e.is_directory())
            overlay(e.path(), dst / e.path().filename(), r, fixtureDirs, fixtureFiles);
        else
            fs::create_symlink(e.path(), dst / e.path().filename());
    }
}

// A file that can't be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

HeadlessResult runHeadless(const HeadlessRun& run) {
    HeadlessResult result;
    result.keep = std::make_shared<TempDir>();
    const fs::path dir = result.keep->path();
    result.dir = dir.string();
    result.dataDir = run.dataDir.empty() ? (dir / "data").string() : run.dataDir;

    std::map<std::string, std::string> files = run.files;
    std::string scene = run.scene;
    // sceneFile wins over sceneJson, and either replaces an entry of run.files with the same path.
    // "x/Play.json" runs as scene "Play" and is laid at scenes/Play.json.
    if (!run.sceneFile.empty()) {
        scene = fs::path(run.sceneFile).stem().string();
        files["scenes/" + scene + ".json"] = slurp(run.sceneFile);
    } else if (!run.sceneJson.empty()) {
        files["scenes/" + scene + ".json"] = run.sceneJson;
    }
    std::set<fs::path> fixtureDirs, fixtureFiles;
    for (const auto& [path, text] : files) {
        fs::path p(path);
        fixtureFiles.insert(p);
        // Collects every folder above the fixture: "prefabs/a/Box.json" gives "prefabs/a" and
        // "prefabs". The walk ends at the empty path, so the paths must be relative.
        for (fs::path d = p.parent_path(); !d.empty(); d = d.parent_path()) fixtureDirs.insert(d);
    }
    const fs::path assets = dir / "assets";
    overlay(BB_SOURCE_ASSETS, assets, "", fixtureDirs, fixtureFiles);
    for (const auto& [path, text] : files) result.keep->write("assets/" + path, text);

    RunOptions o;
    o.headless = true;
    o.scene = scene;
    o.seconds = run.seconds;
    o.seed = run.seed;
    o.seedGiven = true;
    o.dataDir = result.dataDir;
    o.trace = (dir / "trace.jsonl").string();
    // Checked here because slurp would turn a missing script into an empty one, and the game would
    // then run without input. The exit code stays -1.
    if (!run.scriptFile.empty() && !fs::is_regular_file(run.scriptFile)) {
        result.output = "no input script " + run.scriptFile;
        return result;
    }
    const std::string script = run.scriptFile.empty() ? run.script : slurp(run.scriptFile);
    if (!script.empty()) {
        o.script = (dir / "script.txt").string();
        result.keep->write("script.txt", replaceAll(script, "{dir}", result.dir));
    }
    const std::string outputPath = (dir / "output.txt").string();

    std::fflush(nullptr);  // nothing buffered here is written twice by the child
    pid_t child = fork();
    if (child < 0) {
        result.output = "fork failed";
        return result;
    }
    if (child == 0) {
        int fd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            // Redirecting descriptors 1 and 2 catches C stdio and C++ streams alike, in the order
            // they are written out.
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        // Set after the fork, so the environment and the asset roots change in the child only and
        // the test process keeps its own.
        for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
        Assets::get().setRoots(assets.string(), BB_BUILD_ASSETS);
        // _exit: the child neither runs the test binary's exit handlers nor its leak check.
        const int rc = bb::runGame(o);
        // _exit does not flush stdio buffers, so output still held there would be lost without
        // this.
        std::fflush(nullptr);
        _exit(rc);
    }
    int status = 0;
    // A child ended by a signal leaves exitCode at -1. The trace and output are read all the same,
    // so a test can see how far the run got.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.trace = readTrace(o.trace);
    result.output = slurp(outputPath);
    return result;
}

}  // namespace bb::test
