#include "platform/shared_library.h"

#include <dlfcn.h>  // Required for: dlopen, dlsym


namespace bb {

bool SharedLibrary::open(const char* soname) {
    if (handle_) return true;
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error_ = e ? e : std::string(soname) + ": cannot be opened";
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

bool bindSymbols(const std::vector<const char*>& sonames, const SymbolSlot* slots, std::size_t count,
                 std::string& why) {
    std::vector<SharedLibrary> libs(sonames.size());
    std::size_t i = 0;
    for (const char* name : sonames) {
        if (!libs[i].open(name)) {
            why = libs[i].error();
            return false;
        }
        ++i;
    }
    for (std::size_t s = 0; s < count; ++s) {
        SharedLibrary& lib = libs.at(static_cast<std::size_t>(slots[s].library));
        void* p = lib.symbol(slots[s].name);
        if (!p) {
            why = lib.error();
            return false;
        }
        *slots[s].address = p;
    }
    return true;
}

}  // namespace bb
