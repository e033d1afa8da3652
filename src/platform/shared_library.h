// Shared libraries opened when first needed rather than at start-up.
//
// The video decoder and the sound mixer bring in a hundred libraries between them;
// mapped at start-up they cost a fifth of the game's resident memory in every run,
// even in the runs that never show a clip or open a sound device. Their functions
// are reached through a table of addresses filled here on first use.
#pragma once
#include <string>
#include <vector>

namespace bb {

// A library kept open for the rest of the process (closing one that has started
// threads or registered exit handlers is never safe).
class SharedLibrary {
public:
    // Opens the library; false with the loader's reason in error() when it cannot be.
    bool open(const char* soname);
    // The address of a function, or null (error() then names it).
    void* symbol(const char* name);
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

// Fills a table of function pointers from several libraries, in order. Each entry
// is (library index, symbol name, where the address goes). When a library or a
// function is missing the table is unusable, and its caller must say what does not
// work: the binding's error gives the first reason.
struct SymbolSlot {
    int library;
    const char* name;
    void** address;
};
struct Binding {
    std::string error;  // empty: every function was found
    bool ok() const { return error.empty(); }
    // The table when it is bound, else null (with the reason in `why`, when asked).
    template <class Api>
    const Api* table(const Api& api, std::string* why) const {
        if (!ok() && why) *why = error;
        return ok() ? &api : nullptr;
    }
};
Binding bindSymbols(const std::vector<const char*>& sonames, const std::vector<SymbolSlot>& slots);

}  // namespace bb
