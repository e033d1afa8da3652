// Reading scene and prefab files (JSON; the format is in docs/scene-format.md).
//
// A file that is wrong (bad JSON, unknown key, class, field or operation, a value
// of the wrong type, a path that leads nowhere) is refused as a whole with the
// file, the JSON pointer of the fault and the reason; nothing of it is kept. So is a
// key given twice in one object, a number beyond the range of its field, a file
// larger than kMaxSceneFileBytes or nested deeper than kMaxSceneNesting.
#pragma once
#include <cstddef>
#include <string>

namespace bb {

inline constexpr size_t kMaxSceneFileBytes = size_t{16} << 20;
// Objects and lists inside one another (an object with children takes two levels a generation).
inline constexpr size_t kMaxSceneNesting = 256;

class Engine;
class Scene;
class GameObject;

struct SceneFileError {
    std::string file;     // "MainScene.json"
    std::string pointer;  // "/objects/3/components/0/fields/Timeleftt"
    std::string reason;   // "unknown field \"Timeleftt\" on QuestManager"
    std::string kind = "scene";
    std::string message() const;
};

class SceneFileLoader {
public:
    // Builds the objects of the file into `into`, which is not running (nothing wakes).
    static bool loadScene(Engine& engine, const std::string& path, Scene& into, SceneFileError& err);
    static bool loadSceneText(Engine& engine, const std::string& text, const std::string& fileLabel, Scene& into,
                              SceneFileError& err);
    // Loads a prefab file into the engine's template store; returns its root.
    static GameObject* loadPrefab(Engine& engine, const std::string& path, const std::string& name, SceneFileError& err);
};

}  // namespace bb
