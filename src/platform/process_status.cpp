/*
 * Finds one field's figure by scanning the system's per-process status text, reopened on each
 * call.
 */
#include "platform/process_status.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace bb {

int64_t processStatusKb(std::string_view field) {
    std::ifstream status("/proc/self/status");
    // The colon must follow at once, so "Vm" does not match "VmRSS:"; atoll skips the blanks and
    // stops before "kB".
    for (std::string line; std::getline(status, line);)
        if (line.size() > field.size() && line.compare(0, field.size(), field) == 0 && line[field.size()] == ':')
            return std::atoll(line.c_str() + field.size() + 1);
    return 0;
}

}  // namespace bb
