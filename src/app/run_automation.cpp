/*
 * Answers automation questions from one engine's camera, interface and renderer. An object adds
 * itself to the hook list when built and leaves it when destroyed, and it keeps a plain reference,
 * so the engine must outlive it.
 */
#include "app/run_automation.h"

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_module.h"

namespace bb {

RunAutomation::RunAutomation(Engine& engine) : engine_(engine) { AutomationHooks::add(this); }
RunAutomation::~RunAutomation() { AutomationHooks::remove(this); }

std::optional<Vec2> RunAutomation::uiScreenPoint(GameObject& g) {
    UiModule* ui = engine_.module<UiModule>();
    if (!ui) return std::nullopt;
    // Laid out first, so the answer takes in changes made since the last layout.
    ui->layoutNow(engine_);
    return ui->screenPointOf(g);
}

std::optional<Vec2> RunAutomation::worldScreenPoint(GameObject& g) {
    Camera* cam = Camera::main(engine_);
    if (!cam) return std::nullopt;
    Vec3 s = cam->worldToScreenPoint(g.transform().position());
    if (s.z <= 0) return std::nullopt;  // behind the camera
    Vec2 size = cam->screenSize();
    if (s.x < 0 || s.y < 0 || s.x > size.x || s.y > size.y) return std::nullopt;
    // The camera counts y from the bottom: y 700 on a 720 high screen becomes 20.
    return Vec2{s.x, size.y - s.y};  // to window pixels, origin top left
}

bool RunAutomation::screenshot(const std::string& pngPath) {
    Renderer* r = Renderer::of(engine_);
    return r && r->ok() && r->screenshot(pngPath);
}

Vec2 RunAutomation::windowSize() {
    if (Renderer* r = Renderer::of(engine_); r && r->ok()) return r->windowSize();
    return {1280, 720};
}

}  // namespace bb
