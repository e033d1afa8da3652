// Whether this process has a library mapped, read from /proc/self/maps.
#pragma once
#include <fstream>
#include <string>

namespace bb::test {

inline bool libraryMapped(const std::string& fileNamePart) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(fileNamePart) != std::string::npos) return true;
    return false;
}

}  // namespace bb::test
