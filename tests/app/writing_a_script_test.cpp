// docs/writing-a-script.md walks through DemoBell: its code blocks are the code that
// is built, its scene loads, and the test it shows runs here.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "support/game_run.h"

namespace bb {
namespace {

// Reads the fenced code blocks out of a Markdown page and holds them against the repository. One
// test looks for each C++ block, verbatim, in the source file named above it. The other takes the
// first JSON block as a scene, runs it headless with a scripted click and checks when the log
// lines appear. Both go through the same small parser, so a change in how the page marks its
// blocks touches both.
const std::filesystem::path kRepo = std::filesystem::path(BB_SOURCE_ASSETS).parent_path();

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Block {
    std::string file;  // the `path`: line above it, empty when none
    std::string lang;
    std::string text;
};

std::vector<Block> blocks() {
    std::vector<Block> out;
    std::istringstream in(slurp(kRepo / "docs" / "writing-a-script.md"));
    std::string line, lastFile;
    Block* open = nullptr;
    while (std::getline(in, line)) {
        if (open) {
            if (line == "```") open = nullptr;
            else open->text += line + "\n";
        } else if (line.rfind("```", 0) == 0) {
            out.push_back({lastFile, line.substr(3), ""});
            // The pointer into the vector stays valid because nothing more is pushed until the
            // closing fence has reset it.
            open = &out.back();
            lastFile.clear();
        } else if (line.size() > 3 && line.front() == '`' && line.substr(line.size() - 2) == "`:") {
            // Drops the leading backtick and the trailing backtick and colon: an 8-character line
            // naming a.cpp keeps 8 - 3 = 5 characters.
            lastFile = line.substr(1, line.size() - 3);
        } else if (!line.empty()) {
            // Prose between a name and a fence cancels the name; blank lines do not.
            lastFile.clear();
        }
    }
    return out;
}

// The scene the page gives for the bell.
std::string bellScene() {
    for (const Block& b : blocks())
        if (b.lang == "json") return b.text;
    return "";
}

TEST(WritingAScriptTest, EveryCodeBlockOfThePageIsInTheFileItNames) {
    int checked = 0;
    for (const Block& b : blocks()) {
        if (b.lang != "cpp") continue;
        SCOPED_TRACE(b.file);
        ASSERT_FALSE(b.file.empty()) << "a code block without its file:\n" << b.text;
        const std::string source = slurp(kRepo / b.file);
        EXPECT_NE(source.find(b.text), std::string::npos) << "not in " << b.file << ":\n" << b.text;
        ++checked;
    }
    // A parser that found no blocks would otherwise pass the loop unnoticed.
    EXPECT_GE(checked, 4);
    EXPECT_FALSE(bellScene().empty());
}

TEST(DemoBellTest, ARingStrikesThreeTimesHalfASecondApart) {
    test::HeadlessRun run;
    run.scene = "Bell";
    run.sceneJson = bellScene();  // the scene above
    run.script = "1 click Canvas/Ring\n";
    run.seconds = 3;
    const test::HeadlessResult r = test::runHeadless(run);
    ASSERT_EQ(r.exitCode, kExitOk) << r.output;
    const double first = r.firstTime("log", "text", "ding 1");
    EXPECT_NEAR(first, 1.0, 0.05);
    // Measured from the first strike, so a late click frame does not count against the spacing.
    EXPECT_NEAR(r.firstTime("log", "text", "ding 2") - first, 0.5, 0.02);
    EXPECT_NEAR(r.firstTime("log", "text", "ding 3") - first, 1.0, 0.02);
    EXPECT_TRUE(r.logged("the bell is quiet"));
}

}  // namespace
}  // namespace bb
