// brightbell: the game. See README.md for the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/runner.h"
#include "platform/assets.h"

int main(int argc, char** argv) {
    // argv[0] is the program's name, so it is left out.
    std::vector<std::string> args(argv + 1, argv + argc);
    bb::RunOptions options;
    std::string error = bb::parseCommandLine(args, options);
    if (!error.empty()) {
        std::fprintf(stderr, "brightbell: %s\n%s", error.c_str(), bb::usageText().c_str());
        return bb::kExitUsage;
    }
    // Reached only when the whole command line was good: "--help --bogus" ends above with the
    // usage error. The folders are located without building an engine.
    if (options.help) {
        std::fputs(bb::usageText().c_str(), stdout);
        bb::AssetFolders f = bb::Assets::locate();
        std::printf("assets: %s\ngenerated: %s\n", f.assets.c_str(), f.generated.c_str());
        return bb::kExitOk;
    }
    return bb::runGame(options);
}
