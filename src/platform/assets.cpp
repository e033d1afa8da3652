#include "platform/assets.h"

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"

namespace bb {

Assets& Assets::get() {
    static Assets a;
    return a;
}

namespace {
// The folder of the running binary, from the kernel's link to it.
std::filesystem::path binaryFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}
}  // namespace

AssetFolders Assets::locate() {
    namespace fs = std::filesystem;
    AssetFolders f;
    // Beside the binary as an install lays it out (bin/, share/brightbell/); the build
    // tree holds the same layout as links to the source and generated folders.
    const fs::path share = binaryFolder() / ".." / "share" / "brightbell";
    f.assets = (share / "assets").lexically_normal().string();
    f.generated = (share / "generated").lexically_normal().string();
    if (const char* other = std::getenv(kAssetsVariable); other && *other) f.assets = other;
    return f;
}

Assets::Assets() {
    AssetFolders f = locate();
    sourceRoot_ = std::move(f.assets);
    buildRoot_ = std::move(f.generated);
}

void Assets::setRoots(std::string s, std::string b) {
    sourceRoot_ = std::move(s);
    buildRoot_ = std::move(b);
    cache_.clear();
}

std::string Assets::findFile(const std::string& relative) const {
    namespace fs = std::filesystem;
    // Names come from data: never let one climb out of the asset folders.
    fs::path rel(relative);
    if (rel.is_absolute()) return {};
    for (auto& part : rel)
        if (part == "..") return {};
    for (const std::string* root : {&sourceRoot_, &buildRoot_}) {
        std::error_code ec;
        fs::path p = fs::path(*root) / rel;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::shared_ptr<void> Assets::loadErased(std::type_index t, const std::string& name, const char* kind) {
    Key k{t, name};
    if (auto it = cache_.find(k); it != cache_.end()) return it->second;
    auto l = loaders_.find(t);
    if (l == loaders_.end()) {
        logf("asset \"{}\": no loader for {}s", name, kind);
        cache_[k] = nullptr;  // say it once
        return nullptr;
    }
    std::shared_ptr<void> a = l->second(name);
    if (!a) {
        logf("asset \"{}\": no such {}", name, kind);
        cache_[k] = nullptr;
        return nullptr;
    }
    cache_[k] = a;
    return a;
}

}  // namespace bb
