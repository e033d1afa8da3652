// Named assets (sound clips, sprites, materials, animation controllers, ...).
//
// A module that owns a kind of asset registers a loader for it; fields of type
// AssetRef<T> then name assets in scene files. Loaded assets are cached by name.
// Asset files are looked up first under the assets folder, then under the generated
// one (voices, sounds and the intro clip are made at build time). Both are found from
// where the binary is: <prefix>/share/brightbell/assets and .../generated beside
// <prefix>/bin, in an install as in the build tree (which links them to the source
// and build folders). BB_ASSETS names another assets folder.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace bb {

// Each asset type says what it is called in messages: AssetTraits<AudioClip>::kind = "sound clip".
template <class T>
struct AssetTraits {
    static constexpr const char* kind = "asset";
};

template <class T>
struct AssetRef {
    std::string name;
    std::shared_ptr<T> ptr;
    T* get() const { return ptr.get(); }
    T* operator->() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
};

inline constexpr const char* kAssetsVariable = "BB_ASSETS";

struct AssetFolders {
    std::string assets, generated;
};

class Assets {
public:
    static Assets& get();
    // The folders this binary uses unless told otherwise (setRoots).
    static AssetFolders locate();

    template <class T>
    void registerLoader(std::function<std::shared_ptr<T>(const std::string& name)> loader) {
        loaders_[typeid(T)] = [loader](const std::string& n) -> std::shared_ptr<void> { return loader(n); };
    }
    template <class T>
    bool hasLoader() const { return loaders_.count(typeid(T)) != 0; }

    // The cached asset, loading it on first use; nullptr (with a log line) when
    // there is no such asset or no loader for its kind.
    template <class T>
    std::shared_ptr<T> load(const std::string& name) {
        return std::static_pointer_cast<T>(loadErased(typeid(T), name, AssetTraits<T>::kind));
    }
    // Registers an asset made in code under a name.
    template <class T>
    void put(const std::string& name, std::shared_ptr<T> asset) {
        cache_[Key{typeid(T), name}] = asset;
    }
    void clearCache() { cache_.clear(); }

    // Full path of an asset file ("audio/click.wav"), empty when it is in neither folder.
    std::string findFile(const std::string& relative) const;
    void setRoots(std::string sourceRoot, std::string buildRoot);
    const std::string& sourceRoot() const { return sourceRoot_; }
    const std::string& buildRoot() const { return buildRoot_; }

private:
    Assets();
    struct Key {
        std::type_index type;
        std::string name;
        bool operator==(const Key& o) const { return type == o.type && name == o.name; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return k.type.hash_code() ^ std::hash<std::string>()(k.name); }
    };
    std::shared_ptr<void> loadErased(std::type_index t, const std::string& name, const char* kind);
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> loaders_;
    std::unordered_map<Key, std::shared_ptr<void>, KeyHash> cache_;
    std::string sourceRoot_, buildRoot_;
};

}  // namespace bb
