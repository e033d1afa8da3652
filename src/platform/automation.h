// What the headless runner asks of the modules that draw: where an object or a
// UI widget is on screen, and a saved picture of the frame. A module that can
// answer registers an implementation; the runner asks each in turn.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace bb {

class GameObject;

class AutomationHooks {
public:
    virtual ~AutomationHooks() = default;
    // Window pixels, origin top left.
    virtual std::optional<Vec2> uiScreenPoint(GameObject&) { return std::nullopt; }
    virtual std::optional<Vec2> worldScreenPoint(GameObject&) { return std::nullopt; }
    virtual bool screenshot(const std::string& pngPath) { return false; }
    virtual Vec2 windowSize() { return {1280, 720}; }

    static std::vector<AutomationHooks*>& all();
    static void add(AutomationHooks* h);
    static void remove(AutomationHooks* h);
};

}  // namespace bb
