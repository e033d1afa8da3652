// What the system says about this process's memory.
#pragma once
#include <cstdint>
#include <string_view>

namespace bb {

// A kB figure from /proc/self/status ("VmRSS", "VmHWM", ...); 0 where the system
// does not tell.
int64_t processStatusKb(std::string_view field);

}  // namespace bb
