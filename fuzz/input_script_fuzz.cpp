// Any bytes as an input script: parsed or refused with "script FILE:LINE: reason".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<bb::ScriptAction> actions;
    std::string e = bb::parseInputScript(text, "f.txt", actions);
    if (!e.empty() && e.rfind("script f.txt", 0) != 0) __builtin_trap();
    if (e.empty())
        for (size_t i = 1; i < actions.size(); ++i)
            if (actions[i].t < actions[i - 1].t || actions[i].line <= 0) __builtin_trap();  // sorted, each from a line
    return 0;
}
