// The debug inspector (F1): a Dear ImGui overlay over the game showing the scene
// tree and, for the selected object, its active flag, tag, layer, transform and
// every registered field of each component, all editable while the game runs.
//
// A developer tool: compiled only with BB_INSPECTOR (on in debug builds, off in
// release builds unless asked for), closed at start, and when closed it costs nothing
// and takes no input. It draws through the renderer's overlays (topmost) and reads
// the mouse from the engine's input, keys and typed text from the window's events.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>  // Required for: applyFieldJson()

#include "platform/engine.h"

namespace bb {

class Renderer;
class Component;
struct FieldInfo;

class DebugOverlay final : public EngineModule {
public:
    DebugOverlay(Engine& engine, Renderer& renderer);
    ~DebugOverlay() override;

    const char* moduleName() const override { return "inspector"; }
    void lateFrame(Engine&) override;
    void sceneUnloading(Engine&, Scene&) override;

    bool visible() const;
    void setVisible(bool on);
    GameObject* selected() const;
    void select(GameObject* g);

    // Writes a field from a JSON value through its codec, as the editors do; the reason
    // when the value does not fit the field (the field is then unchanged).
    static std::string applyFieldJson(Component& c, const FieldInfo& f, const nlohmann::json& value);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace bb
