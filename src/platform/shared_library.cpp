/*
 * Opens libraries through the dynamic loader and collects function addresses from them.
 * bindSymbols() opens all the libraries before it looks up a symbol, and returns at the first
 * failure with its reason.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>  // Required for: dlopen, dlsym

namespace bb {

bool SharedLibrary::open(const char* soname) {
    if (handle_) return true;
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error_ = e && *e ? e : std::string(soname) + ": cannot be opened";  // never empty: an empty reason reads as bound
        return false;
    }
    return true;
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* p = dlsym(handle_, name);
    if (!p) error_ = std::string("no function ") + name;
    return p;
}

Binding bindSymbols(const std::vector<const char*>& sonames, const std::vector<SymbolSlot>& slots) {
    // Nothing closes the handles when this vector goes, so the addresses stay valid. After a
    // failure the earlier slots are already filled: go by the error, not the pointers.
    std::vector<SharedLibrary> libs(sonames.size());
    for (std::size_t i = 0; i < sonames.size(); ++i)
        if (!libs[i].open(sonames[i])) return {libs[i].error()};
    for (const SymbolSlot& slot : slots) {
        SharedLibrary& lib = libs.at(static_cast<std::size_t>(slot.library));
        void* p = lib.symbol(slot.name);
        if (!p) return {lib.error()};
        *slot.address = p;
    }
    return {};
}

}  // namespace bb
