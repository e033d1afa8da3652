// Any bytes as a command line (split at NUL bytes, as argv is): accepted or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    bb::RunOptions o;
    std::string e = bb::parseCommandLine(args, o);
    if (e.empty() && (o.dt < 0 || o.dt > 1 || (o.frames < 0 && o.frames != -1))) __builtin_trap();
    return 0;
}
