// The animation module's classes and its asset loaders (clips, clip sets, controllers).
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>  // Required for: reading the data files

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/ik.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {

namespace {

// Names come from scene files: only plain names reach the file system.
bool plainName(const std::string& n) {
    if (n.empty() || n.size() > 128 || n[0] == '/' || n[0] == '.') return false;
    for (char c : n) {
        // No slash is in the accepted set, so a name cannot point into another folder.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == ' ' || c == '.';
        if (!ok) return false;
    }
    // Single dots inside a name pass the loop, as in "walk.v2"; a double one is refused here.
    return n.find("..") == std::string::npos;
}

// Reads data/anim/<folder>/<name>.json; logs and returns false on any fault.
bool readDataFile(const char* what, const std::string& folder, const std::string& name, nlohmann::json& doc,
                  std::string& file) {
    if (!plainName(name)) {
        logf("{} \"{}\": not a plain name (letters, digits, spaces, '_', '-', '.')", what, sanitizeLogText(name));
        return false;
    }
    // Set before the lookup, since the callers also use this path in their own messages when the
    // parsed content is refused.
    file = "data/anim/" + folder + "/" + name + ".json";
    std::string path = Assets::get().findFile(file);
    if (path.empty()) return false;  // the asset store says "no such ..."
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        // An empty file also ends in the catch below, as empty text is not valid JSON.
        doc = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        logf("{} {}: {}", what, file, e.what());
        return false;
    }
    return true;
}

// Returning nullptr makes the asset store remember the failure, so a faulty file is not read and
// logged again until the cache is cleared.
std::shared_ptr<ClipSet> loadClipSet(const std::string& name) {
    nlohmann::json doc;
    std::string file;
    if (!readDataFile("animation clip set", "clips", name, doc, file)) return nullptr;
    std::string error;
    auto set = parseClipSet(name, doc, error);
    if (!set) logf("animation clip set {}: {}", file, error);
    return set;
}

std::shared_ptr<AnimationClip> loadClip(const std::string& name) {
    // Splits at the first slash: "humanoid/idle" gives set "humanoid" and clip "idle", while
    // "a/b/c" asks set "a" for "b/c". Either half being empty is refused.
    size_t slash = name.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size()) {
        logf("animation clip \"{}\": expected SET/CLIP, such as \"humanoid/idle\"", sanitizeLogText(name));
        return nullptr;
    }
    // Going through the asset store means that clips of one set share a single parsed file while
    // it is cached.
    auto set = Assets::get().load<ClipSet>(name.substr(0, slash));
    if (!set) return nullptr;
    const auto* clip = set->find(name.substr(slash + 1));
    // The shared pointer itself is returned, so the clip stays alive for its users even if the set
    // is dropped from the cache.
    return clip ? *clip : nullptr;
}

std::shared_ptr<AnimatorController> loadController(const std::string& name) {
    nlohmann::json doc;
    std::string file;
    if (!readDataFile("animation controller", "controllers", name, doc, file)) return nullptr;
    std::string error;
    auto c = parseController(name, doc, error);
    if (!c) logf("animation controller {}: {}", file, error);
    return c;
}

}  // namespace

// Must run before the first load of these kinds: the asset store caches nullptr for a name whose
// kind has no loader, and registering one later does not remove that entry.
void registerAnimClasses() {
    Assets::get().registerLoader<ClipSet>(loadClipSet);
    Assets::get().registerLoader<AnimationClip>(loadClip);
    Assets::get().registerLoader<AnimatorController>(loadController);
    auto& r = ClassRegistry::get();
    r.add<Animator>("Animator");
    r.add<Animation>("Animation");
    r.add<Ikscript>("Ikscript");
    r.add<CharacterIK>("CharacterIK");
}

}  // namespace bb
