// Any bytes as a scene file, then as a prefab: refused with a reason or built, never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/assets.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/scene_file.h"

namespace bb {
// Declared by hand because none of the headers included above is relied on for it; World calls it
// before the engine is made.
void registerCoreClasses();
namespace {

// A component with a field of every kind a scene file can set.
enum class Kind { First, Second, Third };
// Held in a vector by Everything, so the input can reach the loader's handling of lists of
// records, with an object reference inside each record.
struct Entry {
    std::string name;
    Ref<GameObject> target;
    int amount = 0;
    static void reflect(RecordBuilder<Entry>& r) {
        r.field("name", &Entry::name).field("target", &Entry::target).field("amount", &Entry::amount);
    }
};
class Everything : public Behaviour {
public:
    int count = 0;
    float speed = 0;
    double precise = 0;
    bool flag = false;
    std::string text;
    Vec2 flat;
    Vec3 offset;
    Vec4 wide;
    Quat turn;
    Color tint;
    Kind kind = Kind::First;
    Ref<GameObject> other;
    // A reference to the class's own type, so two components in one file can point at each other.
    Ref<Everything> peer;
    Ref<Transform> point;
    std::vector<Entry> entries;
    std::vector<int> numbers;
    std::vector<OpBinding> onClick;
    // The quoted names are the keys a file uses under "fields". A member left out here cannot be
    // set from the input, so a new field kind is fuzzed only once it is registered too.
    static void reflect(ClassBuilder<Everything>& c) {
        c.field("count", &Everything::count)
            .field("speed", &Everything::speed)
            .field("precise", &Everything::precise)
            .field("flag", &Everything::flag)
            .field("text", &Everything::text)
            .field("flat", &Everything::flat)
            .field("offset", &Everything::offset)
            .field("wide", &Everything::wide)
            .field("turn", &Everything::turn)
            .field("tint", &Everything::tint)
            .field("kind", &Everything::kind)
            .field("other", &Everything::other)
            .field("peer", &Everything::peer)
            .field("point", &Everything::point)
            .field("entries", &Everything::entries)
            .field("numbers", &Everything::numbers)
            .field("onClick", &Everything::onClick)
            .op("Ping", &Everything::Ping)
            .op("Set", &Everything::Set)
            .op("Scale", &Everything::Scale)
            .op("Say", &Everything::Say)
            .op("Aim", &Everything::Aim);
    }
    // The bodies are empty on purpose of the test alone: what counts is the argument, one op each
    // for none, whole number, float, text and object, for the bindings in onClick to name.
    void Ping() {}
    void Set(int) {}
    void Scale(float) {}
    void Say(const std::string&) {}
    void Aim(GameObject*) {}
};

struct World {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    // Runs once per process. The classes are registered and the asset roots set before the engine
    // is made and the first file is read, and the process id in the folder name keeps fuzzers
    // running side by side out of each other's files.
    World() {
        LogSinks::setStderr(false);
        registerCoreClasses();
        ClassRegistry::get().add<Everything>("Everything");
        dir = std::filesystem::temp_directory_path() / ("bb-fuzz-scene-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "prefabs");
        // A well-formed prefab for the input to refer to. Its component points at its own child by
        // the path "Piece/Part".
        std::ofstream(dir / "prefabs" / "Piece.json") << R"({"objects": [{"name": "Piece", "children": [{"name": "Part"}],
            "components": [{"type": "Everything", "fields": {"count": 1, "other": "Piece/Part"}}]}]})";
        Assets::get().setRoots(dir.string(), dir.string());
        engine = std::make_unique<Engine>(EngineConfig{});
    }
};

}  // namespace
}  // namespace bb

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bb::World& world = *new bb::World;  // never destroyed: it outlives the engine's own statics
    // Built with the length, so NUL bytes in the input stay in the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        // The scene lives only in this block, so it is gone before the prefab pass starts.
        bb::Scene scene(*world.engine, "Fuzz");
        bb::SceneFileError err;
        if (!bb::SceneFileLoader::loadSceneText(*world.engine, text, "Fuzz.json", scene, err) &&
            (err.reason.empty() || err.file != "Fuzz.json"))
            __builtin_trap();  // a refusal always says why
    }
    // The same bytes as a prefab file (kept out of the engine's cache).
    std::ofstream(world.dir / "prefabs" / "Fuzzed.json", std::ios::binary | std::ios::trunc) << text;
    // A fresh error: a reason left from the scene pass would let a silent prefab refusal slip
    // through the check below.
    bb::SceneFileError err;
    if (bb::GameObject* g = bb::SceneFileLoader::loadPrefab(*world.engine, (world.dir / "prefabs" / "Fuzzed.json").string(),
                                                            "Fuzzed", err)) {
        // The engine is kept from one input to the next, so a prefab that was built is destroyed
        // before returning; otherwise objects would pile up over the run.
        world.engine->destroy(g);
        world.engine->frame(0.0);
    } else if (err.reason.empty() || err.kind != "prefab")
        __builtin_trap();
    return 0;
}
