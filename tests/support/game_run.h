// Running the game binary from a test, and reading the trace it writes.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bb::test {

// Runs build/.../brightbell with these arguments (output discarded); its exit code,
// or -1 when it did not exit normally.
int runGame(const std::string& args);

// Every event of a JSON-lines trace, in order; lines that are not JSON are skipped.
std::vector<nlohmann::json> readTrace(const std::string& path);
// Only the events of one kind ("sound", "log", ...).
std::vector<nlohmann::json> readTrace(const std::string& path, const std::string& kind);

}  // namespace bb::test
