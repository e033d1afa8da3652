#include "support/game_run.h"

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace bb::test {

int runGame(const std::string& args) {
    std::string cmd = std::string(BB_BRIGHTBELL_EXE) + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<nlohmann::json> readTrace(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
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

}  // namespace bb::test
