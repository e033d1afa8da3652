// Answers the headless runner's questions (where is this object on screen, save a
// picture) from the drawing modules of one engine.
#pragma once
#include "platform/automation.h"

namespace bb {

class Engine;

class RunAutomation final : public AutomationHooks {
public:
    explicit RunAutomation(Engine& engine);
    ~RunAutomation() override;
    std::optional<Vec2> uiScreenPoint(GameObject& g) override;
    std::optional<Vec2> worldScreenPoint(GameObject& g) override;
    bool screenshot(const std::string& pngPath) override;
    Vec2 windowSize() override;

private:
    Engine& engine_;
};

}  // namespace bb
